/*
 * Cuts a text into lines and feeds them to a small state machine that gathers one key and one
 * value, then hands the pair to the callback when the entry ends. A quoted text that is empty on
 * its msgid or msgstr line switches to buffering, and the quoted lines after it are joined until
 * the value line (for a key) or the end of the entry (for a value).
 */
#include "content/TextTableParser.h"

#include <optional>

namespace {

constexpr std::string_view kKeyPrefix = "msgid \"";
constexpr std::string_view kValuePrefix = "msgstr \"";

// The text between a prefix and the line's last character; a line too short for that gives "".
std::string Between(std::string_view line, size_t prefix) {
    // The line msgid "ab" has 10 characters and a prefix of 7, so 10 - 7 - 1 = 2 characters
    // remain: ab.
    if (line.size() < prefix + 1) {
        return {};
    }
    return std::string(line.substr(prefix, line.size() - prefix - 1));
}

class State {
public:
    explicit State(const TextTableParser::Entry& onEntry) : onEntry_(onEntry) {}

    void Line(std::string_view line) {
        if (line.starts_with(kKeyPrefix)) {
            std::string key = Between(line, kKeyPrefix.size());
            if (key.empty()) {
                key_.reset();
                keyContinues_ = true;
                keyBuffer_.clear();
            } else {
                key_ = std::move(key);
                keyContinues_ = false;
            }
            return;
        }
        if (line.starts_with(kValuePrefix)) {
            // The value line closes a buffered key; without continuation lines the key is the
            // empty string, which still counts as present.
            if (keyContinues_) {
                key_ = keyBuffer_;
                keyContinues_ = false;
            }
            std::string value = Between(line, kValuePrefix.size());
            if (value.empty()) {
                value_.reset();
                valueContinues_ = true;
                valueBuffer_.clear();
            } else {
                value_ = std::move(value);
                valueContinues_ = false;
            }
            return;
        }
        if ((keyContinues_ || valueContinues_) && line.starts_with('"')) {
            std::string piece =
                line.size() >= 2 ? std::string(line.substr(1, line.size() - 2)) : std::string();
            (keyContinues_ ? keyBuffer_ : valueBuffer_) += piece;
            return;
        }
        if (line.empty()) {
            EndEntry();
        }
    }

    void EndEntry() {
        if (key_ && valueContinues_) {
            value_ = valueBuffer_;
            valueContinues_ = false;
        }
        // Both halves are needed and are then cleared, so repeated empty lines, or one just before
        // the end of the text, report an entry once.
        if (key_ && value_) {
            onEntry_(*key_, *value_);
            key_.reset();
            value_.reset();
        }
    }

private:
    const TextTableParser::Entry& onEntry_;
    std::optional<std::string> key_;
    std::optional<std::string> value_;
    bool keyContinues_ = false;
    bool valueContinues_ = false;
    std::string keyBuffer_;
    std::string valueBuffer_;
};

} // namespace

void TextTableParser::Parse(std::string_view text, const Entry& onEntry) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3); // a byte-order mark would hide the first msgid
    }
    State state(onEntry);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            state.Line(text.substr(start));
            break;
        }
        state.Line(text.substr(start, end - start));
        // CRLF is stepped over as one line end; taken as two it would yield an empty line and end
        // the entry between msgid and msgstr.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    state.EndEntry();
}
