#pragma once
// The shared materials of the UI: the default material of elements without their own.
#include <memory>

namespace engine {

class Material;

class UiMaterials {
public:
    // One per engine, made on first use ("Default UI Material", shader "UI/Default").
    static std::shared_ptr<Material> DefaultMaterial();
};

} // namespace engine
