#pragma once
// The script-visible surface of the asset-bundle manager (lua_bundles.cpp), and the wrappers that
// turn a script function and a script table into the callback and table a load request holds, for
// host code that queues loads on behalf of a script.
#include "bundles/LoadAssetRequest.h"
#include "lua/LuaRef.h"

namespace lua {
class Registry;
} // namespace lua

void RegisterBundles(lua::Registry& reg);

namespace Brimwork {

// A request callback that calls `func` once: with (table, array of objects) when the request has
// a table, else with one argument per object (nil for an absent asset). The function reference is
// released after that call, or when the request is dropped without one. Empty for nil.
ScriptFunc MakeScriptFunc(lua::LuaRef func);

// A request's table: keeps `table` referenced until the request is served or dropped. Null for
// nil. Tables handed to MakeScriptFunc's callbacks must come from here.
ScriptRef MakeScriptTable(lua::LuaRef table);

} // namespace Brimwork
