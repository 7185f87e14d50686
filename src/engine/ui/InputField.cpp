/*
 * Keeps an edited string, a caret and a focus flag in step with a label and a placeholder. Whole
 * texts go through Sanitize and Store, typed ones through ProcessText and Insert; both ask the
 * same validator and refresh the label before onValueChanged fires. Focus begins with a click or
 * selection and ends in DeactivateInputField, which is the one place that fires onEndEdit. The
 * text is UTF-8, but the caret and the limit count code points, so edits convert to code points
 * and back.
 */
#include "engine/ui/InputField.h"

#include "engine/serial/FieldVisitor.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool IsLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
} // namespace

InputField::InputField() = default;
InputField::~InputField() = default;

Text* InputField::textComponent() const {
    return textComponent_.get();
}

void InputField::setTextComponent(Text* t) {
    textComponent_ = Ref<Text>(t);
    UpdateLabel();
}

Graphic* InputField::placeholder() const {
    return placeholder_.get();
}

void InputField::setPlaceholder(Graphic* g) {
    placeholder_ = Ref<Graphic>(g);
    UpdateLabel();
}

// A negative limit becomes 0. Lowering the limit below the current length keeps the leading code
// points, moves the caret to the end and reports the change.
void InputField::setCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    if (characterLimit_ > 0) {
        auto cps = Utf8::ToCodePoints(text_);
        if (static_cast<int>(cps.size()) > characterLimit_) {
            cps.resize(static_cast<size_t>(characterLimit_));
            Store(Utf8::FromCodePoints(cps), true);
        }
    }
}

char32_t InputField::Validate(const std::string& text, int pos, char32_t ch) const {
    switch (contentType) {
    case ContentType::IntegerNumber:
    case ContentType::Pin:
        if (IsDigit(ch)) {
            return ch;
        }
        // A minus is accepted only at the front and only once: typed at caret 0 it turns "5" into
        // "-5", and a second one is refused.
        if (ch == U'-' && pos == 0 && contentType == ContentType::IntegerNumber &&
            text.find('-') == std::string::npos) {
            return ch;
        }
        return 0;
    case ContentType::DecimalNumber:
        if (IsDigit(ch)) {
            return ch;
        }
        if (ch == U'-' && pos == 0 && text.find('-') == std::string::npos) {
            return ch;
        }
        if (ch == U'.' && text.find('.') == std::string::npos) {
            return ch;
        }
        return 0;
    case ContentType::Alphanumeric:
        return IsDigit(ch) || IsLetter(ch) ? ch : 0;
    // The remaining content types accept every character here; Password differs only in how
    // UpdateLabel shows it.
    default:
        return ch;
    }
}

// Replays the value as if typed from the start, so the validator sees the text accepted so far and
// the index at its end. For IntegerNumber, "-1a-2" becomes "-12": the letter and the second minus
// are dropped. The limit counts accepted characters, so dropped ones use up no room.
std::string InputField::Sanitize(const std::string& value) const {
    std::vector<char32_t> in = Utf8::ToCodePoints(value);
    std::vector<char32_t> out;
    std::string sofar;
    for (char32_t c : in) {
        if (characterLimit_ > 0 && static_cast<int>(out.size()) >= characterLimit_) {
            break;
        }
        if (c == 0) {
            continue;
        }
        // Only single-line fields lose line breaks and tabs here; a text set on a MultiLineSubmit
        // field keeps them, although typing a line break there ends editing.
        if (lineType == LineType::SingleLine && (c == U'\n' || c == U'\t' || c == U'\r')) {
            continue;
        }
        char32_t accepted = onValidateInput ? onValidateInput(sofar, static_cast<int>(out.size()), c)
                                            : Validate(sofar, static_cast<int>(out.size()), c);
        if (accepted != 0) {
            out.push_back(accepted);
            Utf8::Append(sofar, accepted);
        }
    }
    return sofar;
}

void InputField::setText(const std::string& value) {
    if (value == text_) {
        return;
    }
    Store(Sanitize(value), true);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    if (value == text_) {
        return;
    }
    Store(Sanitize(value), false);
}

void InputField::Store(const std::string& value, bool notify) {
    // Compared again after sanitizing: with "12" stored in an IntegerNumber field, setting "12a"
    // yields "12" and fires no event, though the caret still moves to the end.
    const bool changed = value != text_;
    text_ = value;
    caret_ = static_cast<int>(Utf8::ToCodePoints(text_).size());
    UpdateLabel();
    if (changed && notify) {
        onValueChanged.Invoke(text_);
    }
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent_.get()) {
        if (contentType == ContentType::Password) {
            // One asterisk per code point, not per byte, so an accented letter shows as a single
            // mark.
            const size_t n = Utf8::ToCodePoints(text_).size();
            label->setText(Utf8::FromCodePoints(std::vector<char32_t>(n, asteriskChar)));
        } else {
            label->setText(text_);
        }
    }
    if (Graphic* p = placeholder_.get()) {
        p->setEnabled(text_.empty());
    }
}

void InputField::setCaretPosition(int p) {
    const int n = static_cast<int>(Utf8::ToCodePoints(text_).size());
    caret_ = p < 0 ? 0 : (p > n ? n : p);
}

// Changes only the text and the caret; the caller refreshes the label and fires the event, once
// for a whole run of characters. A full field refuses before the validator is asked. The caret is
// cut to the length first, since inserting past the end would be undefined.
bool InputField::Insert(char32_t c) {
    std::vector<char32_t> cps = Utf8::ToCodePoints(text_);
    if (characterLimit_ > 0 && static_cast<int>(cps.size()) >= characterLimit_) {
        return false;
    }
    if (caret_ > static_cast<int>(cps.size())) {
        caret_ = static_cast<int>(cps.size());
    }
    const char32_t accepted =
        onValidateInput ? onValidateInput(text_, caret_, c) : Validate(text_, caret_, c);
    if (accepted == 0) {
        return false;
    }
    cps.insert(cps.begin() + caret_, accepted);
    text_ = Utf8::FromCodePoints(cps);
    ++caret_;
    return true;
}

void InputField::ProcessText(const std::string& utf8) {
    if (!focused_ || readOnly || !IsInteractable()) {
        return;
    }
    bool changed = false;
    for (char32_t c : Utf8::ToCodePoints(utf8)) {
        if (c == U'\r' || c == U'\n') {
            if (lineType != LineType::MultiLineNewline) {
                // Characters typed before the line break are reported first, so onValueChanged
                // comes before onEndEdit. The rest of the input is dropped.
                if (changed) {
                    UpdateLabel();
                    onValueChanged.Invoke(text_);
                    changed = false;
                }
                DeactivateInputField();
                return;
            }
            c = U'\n';
        }
        if (c == 0 || (c < 0x20 && c != U'\n' && c != U'\t')) {
            continue;
        }
        // Insert stands on the left so that it runs even when an earlier character has already set
        // the flag.
        changed = Insert(c) || changed;
    }
    if (changed) {
        UpdateLabel();
        onValueChanged.Invoke(text_);
    }
}

void InputField::ProcessKey(KeyCode key) {
    if (!focused_) {
        return;
    }
    switch (key) {
    case KeyCode::Backspace: {
        if (readOnly || caret_ <= 0) {
            return;
        }
        std::vector<char32_t> cps = Utf8::ToCodePoints(text_);
        if (caret_ > static_cast<int>(cps.size())) {
            caret_ = static_cast<int>(cps.size());
        }
        // The caret sits after the code point to delete, hence the index one lower; the check
        // above keeps it from going below 0.
        cps.erase(cps.begin() + (caret_ - 1));
        --caret_;
        text_ = Utf8::FromCodePoints(cps);
        UpdateLabel();
        onValueChanged.Invoke(text_);
        return;
    }
    case KeyCode::Return:
        if (lineType == LineType::MultiLineNewline) {
            ProcessText("\n");
        } else {
            DeactivateInputField();
        }
        return;
    case KeyCode::Escape:
        DeactivateInputField();
        return;
    case KeyCode::LeftArrow:
        setCaretPosition(caret_ - 1);
        return;
    case KeyCode::RightArrow:
        setCaretPosition(caret_ + 1);
        return;
    default:
        return;
    }
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable() || focused_) {
        return;
    }
    focused_ = true;
    caret_ = static_cast<int>(Utf8::ToCodePoints(text_).size());
}

void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    // The flag is cleared before the event, so a handler that deactivates the field again returns
    // at once. Deselecting and then disabling also ends the edit only once.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    ActivateInputField();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::Update() {
    if (!focused_) {
        return;
    }
    for (KeyCode k :
         {KeyCode::Backspace, KeyCode::Return, KeyCode::Escape, KeyCode::LeftArrow, KeyCode::RightArrow}) {
        if (Input::GetKeyDown(k)) {
            // ProcessKey checks the focus each time, so once Return ends the edit, the keys after
            // it in the list do nothing.
            ProcessKey(k);
        }
    }
}

void InputField::OnDisable() {
    // Editing ends before the base class handles the disabling, so a focused field still delivers
    // its onEndEdit.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Visit(FieldVisitor& v) {
    Selectable::Visit(v);
    v.Field("text", text_);
    v.Field("textComponent", textComponent_);
    v.Field("placeholder", placeholder_);
    v.Field("characterLimit", characterLimit_);
    v.Field("contentType", contentType);
    v.Field("lineType", lineType);
    v.Field("readOnly", readOnly);
    // Loading bypasses setCharacterLimit, so a negative stored limit is turned into 0, meaning no
    // limit.
    if (v.loading() && characterLimit_ < 0) {
        characterLimit_ = 0;
    }
}

} // namespace engine
