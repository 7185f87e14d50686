/*
 * Writes a tree of triangles into a chunk's mesh and recolours them there later. Both walks
 * descend through the children and act on the leaves, which are the triangles without a child.
 * Triangulate records in ci where a leaf's colours begin, and ChangeColor relies on that index, so
 * Triangulate has to run first.
 */
#include "terrain/BinaryTriangle.h"

#include "terrain/HexMeshChunk.h"

namespace Ostrel {

void BinaryTriangle::Init(engine::Vec3 a, engine::Vec3 l, engine::Vec3 r, engine::Vec2 uvA, engine::Vec2 uvL,
                          engine::Vec2 uvR) {
    va = a;
    vl = l;
    vr = r;
    uva = uvA;
    uvl = uvL;
    uvr = uvR;
}

void BinaryTriangle::Triangulate(HexMeshChunk& chunk) {
    if (leftChild || rightChild) {
        // A split triangle adds no vertices of its own, so an index left from when it was a leaf
        // is dropped.
        ci = -1;
        if (BinaryTriangle* l = leftChild.get()) {
            l->Triangulate(chunk);
        }
        if (BinaryTriangle* r = rightChild.get()) {
            r->Triangulate(chunk);
        }
        return;
    }
    chunk.AddTriangle(va, vl, vr);
    chunk.AddUV(uva, uvl, uvr);
    // Read before the colours are appended; afterwards the index would no longer be where this
    // triangle's entries start.
    ci = chunk.ColorIndex();
    chunk.AddTriangleColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void BinaryTriangle::ChangeColor(HexMeshChunk& chunk, engine::Color color) {
    if (leftChild || rightChild) {
        if (BinaryTriangle* l = leftChild.get()) {
            l->ChangeColor(chunk, color);
        }
        if (BinaryTriangle* r = rightChild.get()) {
            r->ChangeColor(chunk, color);
        }
        return;
    }
    chunk.ChangeColor(ci, color);
}

void BinaryTriangle::Visit(engine::FieldVisitor& v) {
    v.Field("va", va);
    v.Field("vl", vl);
    v.Field("vr", vr);
    v.Field("uva", uva);
    v.Field("uvl", uvl);
    v.Field("uvr", uvr);
    v.Field("ci", ci);
    v.Field("leftChild", leftChild);
    v.Field("rightChild", rightChild);
    v.Field("leftNeighbor", leftNeighbor);
    v.Field("rightNeighbor", rightNeighbor);
    v.Field("baseNeighbor", baseNeighbor);
}

} // namespace Ostrel
