#pragma once
// One compiled PCRE2 pattern over UTF-8 text, JIT-compiled: the interpreter is quadratic on long
// unclosed openings such as "<a href=x>" repeated, the JIT stays linear. Invalid UTF-8 in the
// subject is matched around (PCRE2_MATCH_INVALID_UTF), never rejected. Main thread only (the match
// data is shared between calls).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel {

class RegexPattern {
public:
    // One match: byte offsets of the whole match and of each capture group (-1 when unset).
    struct Match {
        std::vector<std::int64_t> begin;
        std::vector<std::int64_t> end;
        std::string_view Group(std::string_view subject, size_t i) const;
    };

    // Compile options (PCRE2's own values).
    static constexpr std::uint32_t kCaseless = 0x00000008u;
    static constexpr std::uint32_t kDotAll = 0x00000020u;
    static constexpr std::uint32_t kMultiline = 0x00000400u;

    // Adds PCRE2_UTF | PCRE2_MATCH_INVALID_UTF to `options`. Raises std::invalid_argument with
    // PCRE2's message when the pattern does not compile.
    explicit RegexPattern(std::string pattern, std::uint32_t options = 0);
    ~RegexPattern();
    RegexPattern(const RegexPattern&) = delete;
    RegexPattern& operator=(const RegexPattern&) = delete;

    const std::string& pattern() const { return pattern_; }

    // Calls `onMatch` for each non-overlapping match from `start` on, left to right; `onMatch` returns
    // false to stop. Returns false when a match failed with an error other than "no match" (the
    // remaining text then counts as unmatched); `error` gets PCRE2's message.
    bool ForEach(std::string_view subject, const std::function<bool(const Match&)>& onMatch,
                 std::string* error = nullptr, size_t start = 0) const;
    // Whether the pattern matches anywhere in `subject` (an error counts as no match).
    bool IsMatch(std::string_view subject) const;

private:
    std::string pattern_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Ostrel
