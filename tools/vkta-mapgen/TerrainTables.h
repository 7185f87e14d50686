#pragma once
// The kit's piece and model tables ("Ostrel.CliffConfig" and "Ostrel.MountainConfig" in "config"),
// made by the tables' own authoring steps from the template names the kit wrote under OUT.
#include <string>

#include "KitFiles.h"
#include "engine/assets/Asset.h"

namespace mapgen {

void WriteTables(const std::string& out, KitFiles& files);

// {"type": typeName, "fields": {...}} of a stored asset, references written by name and bundle.
std::string StoredAssetText(engine::Asset& asset, const std::string& typeName);

} // namespace mapgen
