#pragma once
// What the script debugger is shown of one member or element: its name, its type, its text and
// whether it can be descended into.
#include <string>

struct LuaValueInfo {
    std::string name;
    std::string valueType;
    std::string valueStr;
    bool isValue = false;
};
