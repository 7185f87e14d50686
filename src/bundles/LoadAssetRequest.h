#pragma once
// One asynchronous request of the asset-bundle manager, and the callback kinds it holds.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/AssetTypeFilter.h"
#include "engine/core/Object.h"

namespace Brimwork {

// Loaded objects in request order; an asset the bundle lacks is a null entry.
using ObjectList = std::vector<std::shared_ptr<engine::Object>>;
// An opaque script value (a table) the request keeps alive until its callback ran.
using ScriptRef = std::shared_ptr<void>;
// A script function held by a request, called once: with the request's table and the whole list
// when it has a table (`table` not null), else with the objects as separate arguments.
using ScriptFunc = std::function<void(const ScriptRef* table, const ObjectList& objects)>;
// A host callback taking the array of loaded objects.
using HostCallback = std::function<void(const ObjectList& objects)>;

struct LoadAssetRequest {
    engine::AssetTypeFilter assetType;
    std::vector<std::string> assetNames;
    ScriptFunc luaFunc;
    ScriptRef luaTable;
    HostCallback sharpFunc;
};

} // namespace Brimwork
