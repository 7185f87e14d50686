#pragma once
// The built-in resource folder: assets that ship with the executable, loaded by their path below
// the folder without extension ("ui/icons/gold" finds "ui/icons/gold.png"). The folder is the
// application data path + "/Resources" unless set. Files are decoded as bundle payloads
// (AssetFileKinds.h); a reference with an empty bundle in a payload names another resource path.
// Loaded assets are kept, so the same path gives the same object until UnloadUnusedAssets.
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/bundle/AssetTypeFilter.h"

namespace engine {

class Resources {
public:
    static std::string root();
    // An empty folder restores the default. Reset when an engine ends.
    static void SetRoot(const std::string& folder);

    // Null for a path that is empty, absolute or climbs with "..", or that names no file of the type.
    static std::shared_ptr<Object> Load(const std::string& path, const AssetTypeFilter& type);
    template <class T> static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path, AssetTypeFilter::Of<T>()));
    }

    // Forgets loaded resources nothing else holds, and the same for every loaded bundle.
    static void UnloadUnusedAssets();
};

} // namespace engine
