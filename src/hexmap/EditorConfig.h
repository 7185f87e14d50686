#pragma once
// Attribute readers with defaults, shared by every scenario record's Load, and the authoring model
// paths of the building kinds.
#include <cstdint>
#include <string>

class XmlReader;

class EditorConfig {
public:
    // The attribute as an integer, or `d` when the element has none; a malformed value throws.
    static int32_t ReadInt(const XmlReader& reader, const std::string& name, int32_t d);
    static bool ReadBool(const XmlReader& reader, const std::string& name, bool d);
    static std::string GetBuildingPath(int32_t buildID);
};
