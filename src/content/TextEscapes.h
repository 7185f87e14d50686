#pragma once
// Undoes the backslash escapes of text tables: \n \t \r \f \v \a \e, \xHH, \uHHHH (a surrogate pair
// written as two \u escapes is joined; a lone surrogate becomes U+FFFD), up to three octal digits,
// \c and a letter (a control character), and a backslash before any other character that is
// neither a letter nor a digit (that character). Anything else is kept as written and reported
// through `warn`. Input and output are UTF-8.
#include <functional>
#include <string>
#include <string_view>

class TextEscapes {
public:
    using Warn = std::function<void(const std::string& message)>;
    static std::string Unescape(std::string_view text, const Warn& warn = {});
    static void AppendUtf8(std::string& out, char32_t codePoint);
};
