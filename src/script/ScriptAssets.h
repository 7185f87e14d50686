#pragma once
// Where the script services take their assets from: panel templates, sound and music clips and the
// audio mixer. In the client this is the asset-bundle manager (ResourceManagerAssets); tests give
// the services a source of their own.
#include <memory>
#include <string>

#include "engine/bundle/AssetTypeFilter.h"
#include "engine/core/Object.h"

namespace Brimwork {

class ScriptAssets {
public:
    virtual ~ScriptAssets() = default;
    // The asset `assetName` of the bundle `abName` of the given type, loaded synchronously (the
    // bundle gains a reference); null when the bundle or the asset is missing.
    virtual std::shared_ptr<engine::Object> LoadAsset(const std::string& abName, const std::string& assetName,
                                                      const engine::AssetTypeFilter& type) = 0;

    template <class T> std::shared_ptr<T> Load(const std::string& abName, const std::string& assetName) {
        return std::dynamic_pointer_cast<T>(LoadAsset(abName, assetName, engine::AssetTypeFilter::Of<T>()));
    }
};

} // namespace Brimwork
