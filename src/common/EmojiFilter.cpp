/*
 * Filters typed characters by running each one, as a one-character text, against a list of
 * compiled patterns. Awake installs a validator and two listeners on the input field, and
 * OnDestroy takes them off again. The validator calls Matches, which recompiles when the public
 * pattern list differs from the copy last compiled. Each pattern passes through TranslatePattern
 * first, because PCRE2 does not read the .NET escapes used here.
 */
#include "common/EmojiFilter.h"

// Must stand before the include: pcre2.h maps its generic names to the 8-bit functions by this
// value, and the texts here are UTF-8.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>
#include <stdexcept>

#include "engine/ui/InputField.h"
#include "engine/ui/Utf8.h"

namespace {

// Every character that takes two UTF-16 units.
constexpr const char* kOutsideBmp = "\\x{10000}-\\x{10FFFF}";
// The complement of the range above, written as a bare range because a negated set cannot be
// nested inside a character class.
constexpr const char* kInsideBmp = "\\x{0}-\\x{FFFF}";

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The validator the filter installs, a named type so that OnDestroy can tell it from another one.
struct Validator {
    // A Ref and not a raw pointer; when it yields null, the character passes unchanged.
    engine::Ref<EmojiFilter> filter;
    char32_t operator()(const std::string&, int, char32_t c) const {
        EmojiFilter* f = filter.get();
        return f != nullptr && f->Matches(c) ? U'\0' : c;
    }
};

} // namespace

// Owns one compiled pattern and its match block. Either may still be null when an error is raised
// halfway through Compile, so the destructor tests both.
struct EmojiFilter::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* match = nullptr;
    ~Compiled() {
        if (match != nullptr) {
            pcre2_match_data_free(match);
        }
        if (code != nullptr) {
            pcre2_code_free(code);
        }
    }
};

EmojiFilter::EmojiFilter() = default;
EmojiFilter::~EmojiFilter() = default;

engine::InputField* EmojiFilter::input() const {
    return input_.get();
}

void EmojiFilter::AddPatterns(const std::string& s) {
    patterns.push_back(s);
}

void EmojiFilter::ClearPatterns(const std::string&) {
    patterns.clear();
}

std::string EmojiFilter::TranslatePattern(const std::string& pattern) {
    std::string out;
    out.reserve(pattern.size() + 16);
    bool inClass = false;
    const size_t n = pattern.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < n) {
            const char e = pattern[i + 1];
            if (e == 'u' && i + 5 < n && IsHex(pattern[i + 2]) && IsHex(pattern[i + 3]) &&
                IsHex(pattern[i + 4]) && IsHex(pattern[i + 5])) {
                out += "\\x{" + pattern.substr(i + 2, 4) + "}";
                i += 5;
                continue;
            }
            if ((e == 'p' || e == 'P') && pattern.compare(i + 2, 4, "{Cs}") == 0) {
                const bool negated = e == 'P';
                if (inClass) {
                    // Inside a class only the range is added, since the brackets are already open;
                    // outside, the range needs its own.
                    out += negated ? kInsideBmp : kOutsideBmp;
                } else {
                    out += negated ? "[^" : "[";
                    out += kOutsideBmp;
                    out += "]";
                }
                i += 5;
                continue;
            }
            out += c;
            out += e;
            ++i;
            continue;
        }
        out += c;
        if (!inClass && c == '[') {
            inClass = true;
            // A "]" right after "[" or "[^" is a literal.
            if (i + 1 < n && pattern[i + 1] == '^') {
                out += '^';
                ++i;
            }
            if (i + 1 < n && pattern[i + 1] == ']') {
                out += ']';
                ++i;
            }
        } else if (inClass && c == ']') {
            inClass = false;
        }
    }
    return out;
}

// Builds the whole list aside and stores it only at the end. When a pattern fails, the old list
// and compiledFrom_ stay as they were, so the next Matches call sees the difference and tries
// again.
void EmojiFilter::Compile() {
    std::vector<std::shared_ptr<Compiled>> compiled;
    compiled.reserve(patterns.size());
    for (const std::string& p : patterns) {
        const std::string translated = TranslatePattern(p);
        int error = 0;
        PCRE2_SIZE offset = 0;
        auto entry = std::make_shared<Compiled>();
        entry->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                                    PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
        if (entry->code == nullptr) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(error, message, sizeof message);
            throw std::invalid_argument("EmojiFilter: bad pattern \"" + p +
                                        "\": " + reinterpret_cast<const char*>(message));
        }
        entry->match = pcre2_match_data_create_from_pattern(entry->code, nullptr);
        if (entry->match == nullptr) {
            throw std::bad_alloc();
        }
        compiled.push_back(std::move(entry));
    }
    compiled_ = std::move(compiled);
    compiledFrom_ = patterns;
}

bool EmojiFilter::Matches(char32_t c) {
    // Compares contents, so direct edits of the public list are noticed as well as those made
    // through AddPatterns.
    if (compiledFrom_ != patterns) {
        Compile();
    }
    std::string text;
    engine::Utf8::Append(text, c);
    for (const auto& entry : compiled_) {
        const int rc = pcre2_match(entry->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                                   entry->match, nullptr);
        if (rc >= 0) {
            return true;
        }
        // No match is the one negative result that means "go on"; other negative codes are errors
        // and are raised instead of letting the character through.
        if (rc != PCRE2_ERROR_NOMATCH) {
            throw std::runtime_error("EmojiFilter: matching failed (PCRE2 error " + std::to_string(rc) + ")");
        }
    }
    return false;
}

void EmojiFilter::Awake() {
    // Appended, so patterns already in the list keep working beside these two.
    patterns.push_back("\\p{Cs}");
    patterns.push_back("[\\u2702-\\u27B0]");
    engine::InputField* field = GetComponent<engine::InputField>();
    if (field == nullptr) {
        throw std::logic_error("EmojiFilter: there is no InputField on \"" + sceneObject()->name() + "\"");
    }
    // Set after the null check, so when there is no field, OnDestroy finds input_ empty and
    // returns early.
    input_ = engine::Ref<engine::InputField>(field);
    field->onValidateInput = Validator{engine::Ref<EmojiFilter>(this)};
    const engine::Ref<engine::InputField> in(field);
    auto writeBack = [in](const std::string& value) {
        if (engine::InputField* f = in.get()) {
            f->setText(value);
        }
    };
    endEditListener_ = field->onEndEdit.AddListener(writeBack);
    valueChangedListener_ = field->onValueChanged.AddListener(writeBack);
}

void EmojiFilter::OnDestroy() {
    engine::InputField* field = input_.get();
    if (field == nullptr) {
        return;
    }
    field->onEndEdit.RemoveListener(endEditListener_);
    field->onValueChanged.RemoveListener(valueChangedListener_);
    // target() gives null when the field holds a validator of another type, which is then left in
    // place.
    if (field->onValidateInput.target<Validator>() != nullptr) {
        field->onValidateInput = nullptr;
    }
}
