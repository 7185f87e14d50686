#pragma once
// A chunk's grid overlay: one hexagon of six triangles per cell at the cell's ground height, each
// triangle with its own three vertex colours so cells are tinted by rewriting colours alone. Once
// built it rebuilds every frame from its cells (which resets the colours); a loaded map keeps its
// stored mesh and colours.
#include <memory>
#include <vector>

#include "engine/assets/Mesh.h"
#include "engine/math/Math.h"
#include "hexmap/HexMap.h"
#include "hexmap/HexMeshChunkBase.h"

namespace Ostrel {

class HexMeshChunk : public HexMeshChunkBase {
public:
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Vec3> vertices;
    std::vector<engine::Color> colors;
    std::vector<int> triangles;
    std::vector<engine::Vec2> uvs;
    std::vector<engine::Color> meshColors;
    engine::Ref<HexMap> map;

    int ColorIndex() const { return static_cast<int>(colors.size()); }

    void Init(HexMap* m) override;
    void Process(std::vector<engine::Ref<HexGrid>> grids) override;
    void ChangeColor(HexGrid* grid, engine::Color color) override;
    // Only when the whole colour triple lies inside meshColors and there is a mesh.
    void ChangeColor(int colorIndex, engine::Color c);
    // Alpha 1 or 0 on the triple; without a mesh only meshColors changes.
    void ChangeFog(int colorIndex, bool value);

    void CreateHexMesh(HexGrid* grid);
    void Triangulate(HexGrid* grid);
    void AddTriangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c);
    void AddUV(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c);
    void AddTriangleColor(engine::Color color);

    void Awake() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v);

private:
    void Rebuild();
    bool TripleInside(int colorIndex) const;
};

} // namespace Ostrel
