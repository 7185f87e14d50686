#pragma once
// One placed cliff piece as the map keeps it: the piece's welded mesh copy, the component that shows
// it and the piece's object. Filled by the cliff code.
#include <memory>

#include "engine/assets/Mesh.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/serial/FieldVisitor.h"

namespace Ostrel {

class RenderHexMesh {
public:
    std::shared_ptr<engine::Mesh> mesh;
    engine::Ref<engine::MeshFilter> meshFilter;
    engine::Ref<engine::SceneObject> gameObject;

    void Visit(engine::FieldVisitor& v) {
        v.Field("mesh", mesh);
        v.Field("meshFilter", meshFilter);
        v.Field("gameObject", gameObject);
    }
};

} // namespace Ostrel
