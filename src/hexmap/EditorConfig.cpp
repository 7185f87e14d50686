/*
 * Reads optional attributes with a fallback and maps building numbers to model paths. The default
 * is used only when the attribute is absent; a present one goes to the parser together with its
 * name.
 */
#include "hexmap/EditorConfig.h"

#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"

int32_t EditorConfig::ReadInt(const XmlReader& reader, const std::string& name, int32_t d) {
    const auto v = reader.GetAttribute(name);
    return v ? XmlValue::ParseInt(*v, name) : d;
}

bool EditorConfig::ReadBool(const XmlReader& reader, const std::string& name, bool d) {
    const auto v = reader.GetAttribute(name);
    return v ? XmlValue::ParseBool(*v, name) : d;
}

std::string EditorConfig::GetBuildingPath(int32_t buildID) {
    switch (buildID) {
    case 1:
        return "Stages/Default/Prefabs/Default_city_1_1";
    case 2:
        return "Stages/Default/Prefabs/Default_city_2_1";
    case 3:
        return "Stages/Default/Prefabs/Default_woodbirdge_1_1";
    case 4:
        return "Stages/Default/Prefabs/Default_city_3_1";
    default:
        // Numbers outside 1 to 4 give an empty path, not an error.
        return "";
    }
}
