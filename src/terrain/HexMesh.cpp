/*
 * Cuts a hexagon into a cap at N, a cap at S and four triangles around the centre, and makes a
 * child object for each. Init fills the six slots; Triangulate and ChangeColor then hand the chunk
 * to the triangles in the order bt1 to bt6, passing over empty slots.
 */
#include "terrain/HexMesh.h"

#include "engine/core/SceneObject.h"
#include "terrain/HexMeshChunk.h"

namespace Ostrel {

// Each call lists three points and then their texture coordinates in the same order, so a point
// swapped on one side must be swapped on the other. Neighbouring triangles use the same
// coordinates at shared corners, which keeps the texture continuous across the hexagon.
void HexMesh::Init(engine::Vec3 centre, engine::Vec3 sw, engine::Vec3 nw, engine::Vec3 n, engine::Vec3 ne,
                   engine::Vec3 se, engine::Vec3 s) {
    bt1 = CreateBT("bt1", n, nw, ne, uv2, uv1, uv3);
    bt2 = CreateBT("bt2", centre, ne, nw, uvc, uv3, uv1);
    bt3 = CreateBT("bt3", centre, nw, sw, uvc, uv1, uv0);
    bt4 = CreateBT("bt4", centre, se, ne, uvc, uv4, uv3);
    bt5 = CreateBT("bt5", centre, sw, se, uvc, uv0, uv4);
    bt6 = CreateBT("bt6", s, se, sw, uv5, uv4, uv0);
}

BinaryTriangle* HexMesh::CreateBT(const char* name, engine::Vec3 a, engine::Vec3 l, engine::Vec3 r,
                                  engine::Vec2 uvA, engine::Vec2 uvL, engine::Vec2 uvR) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->transform()->SetParent(transform(), false);
    auto* t = o->AddComponent<BinaryTriangle>();
    t->Init(a, l, r, uvA, uvL, uvR);
    return t;
}

void HexMesh::Triangulate(HexMeshChunk& chunk) {
    Each([&](BinaryTriangle& t) { t.Triangulate(chunk); });
}

void HexMesh::ChangeColor(HexMeshChunk& chunk, engine::Color color) {
    Each([&](BinaryTriangle& t) { t.ChangeColor(chunk, color); });
}

void HexMesh::Visit(engine::FieldVisitor& v) {
    v.Field("bt1", bt1);
    v.Field("bt2", bt2);
    v.Field("bt3", bt3);
    v.Field("bt4", bt4);
    v.Field("bt5", bt5);
    v.Field("bt6", bt6);
}

} // namespace Ostrel
