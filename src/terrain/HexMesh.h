#pragma once
// A cell's grid-overlay hexagon: six triangles, each on its own child object.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "terrain/BinaryTriangle.h"

namespace Ostrel {

class HexMeshChunk;

class HexMesh : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.HexMesh"; }

    engine::Ref<BinaryTriangle> bt1, bt2, bt3, bt4, bt5, bt6;

    // Texture coordinates of the hexagon's points: SW, NW, N, NE, SE, S and the centre.
    static constexpr engine::Vec2 uv0{0.067f, 0.25f};
    static constexpr engine::Vec2 uv1{0.067f, 0.75f};
    static constexpr engine::Vec2 uv2{0.5f, 1.0f};
    static constexpr engine::Vec2 uv3{0.933f, 0.75f};
    static constexpr engine::Vec2 uv4{0.933f, 0.25f};
    static constexpr engine::Vec2 uv5{0.5f, 0.0f};
    static constexpr engine::Vec2 uvc{0.5f, 0.5f};

    void Init(engine::Vec3 centre, engine::Vec3 sw, engine::Vec3 nw, engine::Vec3 n, engine::Vec3 ne, engine::Vec3 se,
              engine::Vec3 s);
    BinaryTriangle* CreateBT(const char* name, engine::Vec3 a, engine::Vec3 l, engine::Vec3 r, engine::Vec2 uvA,
                             engine::Vec2 uvL, engine::Vec2 uvR);
    void Triangulate(HexMeshChunk& chunk);
    void ChangeColor(HexMeshChunk& chunk, engine::Color color);

    void Visit(engine::FieldVisitor& v);

private:
    template <class F> void Each(F&& f) {
        for (auto* t : {bt1.get(), bt2.get(), bt3.get(), bt4.get(), bt5.get(), bt6.get()}) {
            if (t) {
                f(*t);
            }
        }
    }
};

} // namespace Ostrel
