#pragma once
// The script debugger's view into host objects: an object's members, or a collection's elements,
// as records of name, type and text. The walks over script values live with the bindings; this
// class holds the rules they share.
//
// The publisher's signing secret is never listed: the one member that holds it is marked here,
// and an entry whose text carries the secret is dropped as well.
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "script/LuaValueInfo.h"
#include "script/SearchValueInfo.h"

class LuaDebugTool {
public:
    LuaDebugTool() = default;

    // Entries in insertion order, keyed by text.
    struct Entries {
        std::vector<std::pair<std::string, SearchValueInfo>> items;
        const SearchValueInfo* Find(const std::string& key) const;
        // A key already present keeps its first entry.
        void Add(const std::string& key, SearchValueInfo info);
        size_t size() const { return items.size(); }
    };

    // False for the scalar kinds (booleans, numbers, texts) and for enumerations, true otherwise.
    static bool checkIsValue(const std::string& valueType, bool isEnum = false);
    // Simple type names from a type up through its bases, nearest first: 0 for a dictionary-like
    // generic type, 1 for a generic list, 2 when none matches.
    static int getInsType(const std::vector<std::string>& simpleNames);
    static std::vector<std::shared_ptr<LuaValueInfo>> convertLuaValueInfos(const Entries& values);

    // Whether member `member` of the C++ type `type` must not be listed.
    static bool IsHiddenMember(const std::type_info& type, const std::string& member);
    // Whether a listed text would show the publisher's signing secret.
    static bool ShowsSecret(const std::string& text);
};
