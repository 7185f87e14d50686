#pragma once
// Base of every asset (meshes, textures, materials, clips, ...). Assets are shared: make them with
// std::make_shared and pass std::shared_ptr around; the last owner to let go frees the asset, and
// every Ref<T> to it then reads null. Copies made by Clone() or a copy constructor are new objects
// (new instance id) with the same name and content.
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Asset : public Object {
public:
    Asset();
    explicit Asset(std::string name);
    ~Asset() override;

    std::string typeName() const override { return "Asset"; }

    // Name of a component's own copy of this asset: the name with " (Instance)", added once.
    std::string InstanceName() const;

protected:
    // Copies the name only; the copy is a new object.
    Asset(const Asset& other);
};

} // namespace engine
