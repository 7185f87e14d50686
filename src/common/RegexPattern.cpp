// Compiles a pattern once and walks a subject with it, handing each match to a callback as byte
// offsets. The constructor fills Impl with the compiled code and a match block, and ForEach reuses
// both on each call. IsMatch is a ForEach that stops at the first match, and Match::Group turns
// the offsets back into text, so it needs the same subject that was searched.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "common/RegexPattern.h"

#include <pcre2.h>

#include <stdexcept>

namespace Ostrel {

// The header spells these values as plain numbers, so a mismatch with the PCRE2 header stops the
// build here.
static_assert(RegexPattern::kCaseless == PCRE2_CASELESS && RegexPattern::kDotAll == PCRE2_DOTALL &&
              RegexPattern::kMultiline == PCRE2_MULTILINE);

// Owns both PCRE2 handles. When the constructor throws, impl_ is still destroyed, with match still
// null, hence the null checks.
struct RegexPattern::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_data* match = nullptr;
    ~Impl() {
        if (match != nullptr) {
            pcre2_match_data_free(match);
        }
        if (code != nullptr) {
            pcre2_code_free(code);
        }
    }
};

namespace {
std::string ErrorText(int code) {
    PCRE2_UCHAR message[256];
    if (pcre2_get_error_message(code, message, sizeof message) < 0) {
        return "regular expression error " + std::to_string(code);
    }
    return reinterpret_cast<const char*>(message);
}
} // namespace

std::string_view RegexPattern::Match::Group(std::string_view subject, size_t i) const {
    // A group number past the end and a group that took no part both give an empty view, just like
    // a group that matched empty text.
    if (i >= begin.size() || begin[i] < 0) {
        return {};
    }
    return subject.substr(static_cast<size_t>(begin[i]), static_cast<size_t>(end[i] - begin[i]));
}

RegexPattern::RegexPattern(std::string pattern, std::uint32_t options)
    : pattern_(std::move(pattern)), impl_(std::make_unique<Impl>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.data()), pattern_.size(),
                                options | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    if (impl_->code == nullptr) {
        throw std::invalid_argument("bad regular expression \"" + pattern_ + "\": " + ErrorText(error));
    }
    // Without JIT support the interpreter still gives the same matches, only slower.
    (void)pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE);
    impl_->match = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
}

RegexPattern::~RegexPattern() = default;

bool RegexPattern::ForEach(std::string_view subject, const std::function<bool(const Match&)>& onMatch,
                           std::string* error, size_t start) const {
    const auto* data = reinterpret_cast<PCRE2_SPTR>(subject.data());
    // Reused for each match, so a callback must copy any offsets it wants to keep.
    Match m;
    size_t pos = start;
    // The end position itself is tried too, so "a*" on "b" gives empty matches at 0 and 1.
    while (pos <= subject.size()) {
        const int rc = pcre2_match(impl_->code, data, subject.size(), pos, 0, impl_->match, nullptr);
        if (rc == PCRE2_ERROR_NOMATCH) {
            return true;
        }
        if (rc < 0) {
            if (error != nullptr) {
                *error = ErrorText(rc);
            }
            return false;
        }
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(impl_->match);
        const std::uint32_t pairs = pcre2_get_ovector_count(impl_->match);
        m.begin.assign(pairs, -1);
        m.end.assign(pairs, -1);
        // rc is the highest group set plus one. For "(a)|(b)|(c)" on "b", rc is 3 of 4 pairs:
        // group 1 is unset and group 3 keeps its -1.
        for (std::uint32_t i = 0; i < pairs && i < static_cast<std::uint32_t>(rc == 0 ? pairs : rc); ++i) {
            if (ov[2 * i] != PCRE2_UNSET) {
                m.begin[i] = static_cast<std::int64_t>(ov[2 * i]);
                m.end[i] = static_cast<std::int64_t>(ov[2 * i + 1]);
            }
        }
        if (!onMatch(m)) {
            return true;
        }
        size_t next = ov[1];
        if (ov[1] == ov[0]) {
            // An empty match: step over one whole character so the walk moves on.
            next = ov[1] + 1;
            // Bytes of the form 10xxxxxx continue a character: an empty match before a two-byte
            // character at 0 resumes at 2.
            while (next < subject.size() && (static_cast<unsigned char>(subject[next]) & 0xC0) == 0x80) {
                ++next;
            }
        }
        pos = next;
    }
    return true;
}

bool RegexPattern::IsMatch(std::string_view subject) const {
    bool found = false;
    ForEach(subject, [&](const Match&) {
        found = true;
        return false;
    });
    return found;
}

} // namespace Ostrel
