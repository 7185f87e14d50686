#pragma once
// Reads the entries of a text table in the gettext ".po" form: msgid and msgstr lines with their
// quoted texts, continuation lines for an empty key or value, an empty line (or the end of the
// text) ending an entry. Lines end at CR, LF or CRLF; all other lines are skipped. Entries come out
// as written, escapes not undone.
#include <functional>
#include <string>
#include <string_view>

class TextTableParser {
public:
    using Entry = std::function<void(const std::string& key, const std::string& value)>;
    static void Parse(std::string_view text, const Entry& onEntry);
};
