#pragma once
// A one- or multi-line text entry.
//
// Every character that is added, typed or part of a text that is set, passes the validator first
// (onValidateInput when set, else the check of the content type); a validator that returns 0 drops
// the character. Texts count and cut in code points; characterLimit 0 means no limit. Setting the
// text it already has does nothing; otherwise onValueChanged fires once when the stored text
// changed. onEndEdit fires with the text when editing ends (deactivation, deselection, Return on a
// single-line field).
#include <functional>
#include <string>

#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class FieldVisitor;

class Graphic;
class Text;

class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType {
        Standard = 0,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin,
        Custom
    };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    // (text so far, index where the character goes, the character) -> the character to add, 0 to drop it.
    using OnValidateInput =
        std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;

    InputField();
    ~InputField() override;
    std::string typeName() const override { return "InputField"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    const std::string& text() const { return text_; }
    void setText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    Text* textComponent() const;
    void setTextComponent(Text* t);
    Graphic* placeholder() const;
    void setPlaceholder(Graphic* g);

    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    char32_t asteriskChar = U'*';

    OnValidateInput onValidateInput;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // Code points before the caret.
    int caretPosition() const { return caret_; }
    void setCaretPosition(int p);

    // Typing: each code point goes in at the caret through the validator (a line break on a
    // single-line field ends editing instead). Only while focused and not read-only.
    void ProcessText(const std::string& utf8);
    // Backspace, Delete-like editing and Return / Escape as keys.
    void ProcessKey(KeyCode key);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;
    void Update() override;
    void OnDisable() override;

    // The check of a content type alone (what applies without onValidateInput).
    char32_t Validate(const std::string& text, int pos, char32_t ch) const;

private:
    // Builds the stored form of a text through the validator and the limit.
    std::string Sanitize(const std::string& value) const;
    void Store(const std::string& value, bool notify);
    void UpdateLabel();
    bool Insert(char32_t c);

    std::string text_;
    int characterLimit_ = 0;
    int caret_ = 0;
    bool focused_ = false;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
};

} // namespace engine
