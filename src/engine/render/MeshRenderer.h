#pragma once
// Draws the mesh of its object. Only the renderer state is kept (materials, lightmap placement);
// the mesh itself comes from the object's mesh holder.
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    MeshRenderer();
    ~MeshRenderer() override;
    std::string typeName() const override { return "MeshRenderer"; }

    void Visit(FieldVisitor& v) { Renderer::Visit(v); }
};

} // namespace engine
