#pragma once
// A bundle the manager holds, with its reference count.
#include <cstdint>
#include <memory>

#include "engine/bundle/AssetBundle.h"

namespace Brimwork {

class AssetBundleInfo {
public:
    explicit AssetBundleInfo(std::shared_ptr<engine::AssetBundle> bundle)
        : m_AssetBundle(std::move(bundle)) {}

    std::shared_ptr<engine::AssetBundle> m_AssetBundle;
    int32_t m_ReferencedCount = 0;
};

} // namespace Brimwork
