#pragma once
// Text forms of the scenario XML's values: integers in decimal with an optional sign (blanks around
// allowed), flags as "0", "1", "false" or "true". A value that does not fit throws
// std::runtime_error naming the attribute.
#include <cstdint>
#include <string>
#include <string_view>

class XmlReader;

class XmlValue {
public:
    static int32_t ParseInt(std::string_view text, std::string_view what);
    static bool ParseBool(std::string_view text, std::string_view what);
    static std::string FormatInt(int64_t v) { return std::to_string(v); }
    static std::string FormatBool(bool v) { return v ? "1" : "0"; }

    // A required attribute of the reader's current element: missing or malformed throws.
    static int32_t RequiredInt(const XmlReader& reader, const std::string& name);
    static bool RequiredBool(const XmlReader& reader, const std::string& name);
};
