#pragma once
// A pass that rewrites a UI element's mesh after the element built it. Components implementing it
// that sit on the element's object run in component order whenever the mesh is rebuilt.
namespace engine {

class VertexHelper;

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

} // namespace engine
