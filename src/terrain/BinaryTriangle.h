#pragma once
// One triangle of a cell's grid overlay: apex, left and right vertex with their texture
// coordinates, and the index of its first colour entry in the chunk's colour array. A triangle
// with children is drawn and coloured through them, left before right.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/serial/FieldVisitor.h"

namespace Ostrel {

class HexMeshChunk;

class BinaryTriangle : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.BinaryTriangle"; }

    engine::Vec3 va, vl, vr;
    engine::Vec2 uva, uvl, uvr;
    int32_t ci = -1;
    engine::Ref<BinaryTriangle> leftChild, rightChild;
    engine::Ref<BinaryTriangle> leftNeighbor, rightNeighbor, baseNeighbor;

    BinaryTriangle* LeftChild() const { return leftChild.get(); }
    void setLeftChild(BinaryTriangle* t) { leftChild = t; }
    BinaryTriangle* RightChild() const { return rightChild.get(); }
    void setRightChild(BinaryTriangle* t) { rightChild = t; }
    BinaryTriangle* LeftNeighbor() const { return leftNeighbor.get(); }
    void setLeftNeighbor(BinaryTriangle* t) { leftNeighbor = t; }
    BinaryTriangle* RightNeighbor() const { return rightNeighbor.get(); }
    void setRightNeighbor(BinaryTriangle* t) { rightNeighbor = t; }
    BinaryTriangle* BaseNeighbor() const { return baseNeighbor.get(); }
    void setBaseNeighbor(BinaryTriangle* t) { baseNeighbor = t; }

    void Init(engine::Vec3 a, engine::Vec3 l, engine::Vec3 r, engine::Vec2 uvA, engine::Vec2 uvL, engine::Vec2 uvR);
    void Triangulate(HexMeshChunk& chunk);
    void ChangeColor(HexMeshChunk& chunk, engine::Color color);

    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
