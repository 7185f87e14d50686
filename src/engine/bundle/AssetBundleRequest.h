/*
 * Carries an asset that is already loaded: the constructor stores it and marks the operation done,
 * so a request starts out complete.
 */
#pragma once
// The result of AssetBundle::LoadAssetAsync.
#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace engine {

class AssetBundleRequest : public AsyncOperation {
public:
    explicit AssetBundleRequest(std::shared_ptr<Object> asset) : asset_(std::move(asset)) { MarkDone(); }
    const std::shared_ptr<Object>& asset() const { return asset_; }

private:
    std::shared_ptr<Object> asset_;
};

} // namespace engine
