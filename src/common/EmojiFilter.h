#pragma once
// Keeps emoji and dingbats out of the input field on the same object: a per-character validator
// drops every character that one of `patterns` matches, alone. The end-of-edit and value-changed
// events write the value they carry back into the field.
//
// Patterns are regular expressions in the .NET dialect that the templates carry ("\uXXXX" escapes),
// matched with PCRE2 in UTF mode. "\p{Cs}" (UTF-16 surrogates, the two halves of a character outside
// the basic multilingual plane) has no match in UTF-8 text, so it stands for every character at or
// above U+10000, which is what it removes from UTF-16 text. A pattern that does not compile makes the
// validator raise std::invalid_argument.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {
class InputField;
}

class EmojiFilter : public engine::Behaviour {
public:
    EmojiFilter();
    ~EmojiFilter() override;
    std::string typeName() const override { return "EmojiFilter"; }

    // Gets "\p{Cs}" and "[\u2702-\u27B0]" appended when the component is created.
    std::vector<std::string> patterns;
    engine::InputField* input() const;

    void AddPatterns(const std::string& s);
    // Removes every pattern; the argument is ignored.
    void ClearPatterns(const std::string& s);

    // Whether a pattern matches the one-character text of `c`.
    bool Matches(char32_t c);

    // A pattern in the PCRE2 dialect, as it is compiled.
    static std::string TranslatePattern(const std::string& pattern);

    void Visit(engine::FieldVisitor& v) { v.Field("patterns", patterns); }
    void Awake() override;
    void OnDestroy() override;

private:
    struct Compiled;
    void Compile();

    engine::Ref<engine::InputField> input_;
    int endEditListener_ = 0;
    int valueChangedListener_ = 0;
    std::vector<std::string> compiledFrom_;
    std::vector<std::shared_ptr<Compiled>> compiled_;
};
