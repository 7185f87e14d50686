/*
 * Shared rules for listing values in the debugger: an ordered entry list, tests that sort types by
 * their names, and two checks that keep the signing secret out. Apart from Entries, the functions
 * hold no state.
 */
#include "script/LuaDebugTool.h"

#include <typeindex>

#include "platform/PlatformSettings.h"

namespace {

// The backquote ends the generic type's name, so "List`1" matches "List", while "ListView" and
// "SortedList`2" do not.
bool StartsWithGeneric(const std::string& name, const char* prefix) {
    const std::string p = std::string(prefix) + "`";
    return name.compare(0, p.size(), p) == 0;
}

struct HiddenMember {
    std::type_index type;
    const char* member;
};

// The one member that holds the signing secret.
const HiddenMember kHidden[] = {
    {std::type_index(typeid(platform::PlatformSettings)), "mobileSyncSecret"},
};

} // namespace

const SearchValueInfo* LuaDebugTool::Entries::Find(const std::string& key) const {
    for (const auto& [k, v] : items) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

void LuaDebugTool::Entries::Add(const std::string& key, SearchValueInfo info) {
    if (!Find(key)) {
        items.emplace_back(key, std::move(info));
    }
}

// Names are compared exactly, so one outside the list, such as "float", gives true.
bool LuaDebugTool::checkIsValue(const std::string& valueType, bool isEnum) {
    if (isEnum) {
        return false;
    }
    static const char* const kScalars[] = {"bool", "boolean", "number", "int", "string"};
    for (const char* s : kScalars) {
        if (valueType == s) {
            return false;
        }
    }
    return true;
}

// The first name that matches decides: "List`1" followed by "Dictionary`2" gives 1, not 0.
int LuaDebugTool::getInsType(const std::vector<std::string>& simpleNames) {
    for (const std::string& name : simpleNames) {
        if (StartsWithGeneric(name, "Dictionary") || StartsWithGeneric(name, "SortedDictionary") ||
            StartsWithGeneric(name, "SortedList")) {
            return 0;
        }
        if (StartsWithGeneric(name, "List")) {
            return 1;
        }
    }
    return 2;
}

// Copies each record in insertion order and leaves out the keys, so changing a result does not
// alter the entries.
std::vector<std::shared_ptr<LuaValueInfo>> LuaDebugTool::convertLuaValueInfos(const Entries& values) {
    std::vector<std::shared_ptr<LuaValueInfo>> out;
    out.reserve(values.size());
    for (const auto& [key, entry] : values.items) {
        out.push_back(std::make_shared<LuaValueInfo>(entry.luaValueInfo));
    }
    return out;
}

bool LuaDebugTool::IsHiddenMember(const std::type_info& type, const std::string& member) {
    for (const HiddenMember& h : kHidden) {
        if (h.type == std::type_index(type) && member == h.member) {
            return true;
        }
    }
    return false;
}

bool LuaDebugTool::ShowsSecret(const std::string& text) {
    const std::string& secret = platform::PlatformSettings::Get().mobileSyncSecret;
    // An empty secret is ruled out first, because searching for an empty string succeeds in every
    // text and would hide every entry.
    return !secret.empty() && text.find(secret) != std::string::npos;
}
