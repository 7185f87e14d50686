/*
 * Converts attribute text to integers and flags, strictly: the whole text must fit, apart from
 * blanks around it. The Required functions fetch the attribute from the reader first and then
 * parse it, and failures throw with the attribute's name.
 */
#include "hexmap/XmlValue.h"

#include <charconv>
#include <stdexcept>

#include "hexmap/XmlReader.h"

namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

[[noreturn]] void Bad(std::string_view what, std::string_view text, const char* expected) {
    // Quotes at most 64 characters, so a huge value cannot flood the message.
    throw std::runtime_error("XML: \"" + std::string(what) + "\" is not " + expected + ": \"" +
                             std::string(text.substr(0, 64)) + "\"");
}

} // namespace

int32_t XmlValue::ParseInt(std::string_view text, std::string_view what) {
    std::string_view t = Trim(text);
    // std::from_chars takes a minus but no plus, so the plus is removed here. Without the inner
    // test "+-5" would then pass as -5.
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-') {
            Bad(what, text, "an integer");
        }
    }
    int32_t v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    // The end pointer test rejects leftovers such as "12a", and the error code covers values
    // outside 32 bits. A lone "+" is empty by now.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) {
        Bad(what, text, "an integer");
    }
    return v;
}

bool XmlValue::ParseBool(std::string_view text, std::string_view what) {
    const std::string_view t = Trim(text);
    if (t == "1" || t == "true") {
        return true;
    }
    if (t == "0" || t == "false") {
        return false;
    }
    Bad(what, text, "a flag");
}

int32_t XmlValue::RequiredInt(const XmlReader& reader, const std::string& name) {
    // Also finds nothing when the reader is not on an element's start.
    const auto v = reader.GetAttribute(name);
    if (!v) {
        throw std::runtime_error("XML: required attribute \"" + name + "\" is missing on <" + reader.Name() +
                                 ">");
    }
    return ParseInt(*v, name);
}

bool XmlValue::RequiredBool(const XmlReader& reader, const std::string& name) {
    const auto v = reader.GetAttribute(name);
    if (!v) {
        throw std::runtime_error("XML: required attribute \"" + name + "\" is missing on <" + reader.Name() +
                                 ">");
    }
    return ParseBool(*v, name);
}
