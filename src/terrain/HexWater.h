#pragma once
// A water plane over a group of water cells: it sizes itself to the cells' rectangles and swallows
// every neighbouring plane its renderer touches. Each covered cell points back to it through its
// edit record's `water`.
#include "common/SerializableHashSet.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "hexmap/HexGrid.h"
#include "hexmap/RefIdentity.h"

namespace Ostrel {

class HexWater : public engine::Behaviour {
public:
    class MyHashSet : public SerializableHashSet<engine::Ref<HexGrid>, RefIdentityHash, RefIdentityEqual> {};

    std::string typeName() const override { return "Ostrel.HexWater"; }

    MyHashSet shareCells;

    void AddCell(HexGrid* cell);
    void RemoveCell(HexGrid* cell);
    engine::Rect CalcRect() const;
    void ResizeWater(engine::Rect rect);
    int TotalCount() const { return shareCells.Count(); }
    // Removes the plane's object at once.
    void Destroy();
    // Hands every cell over to `nw` and removes this plane.
    void MoveTo(HexWater* nw);

    void Visit(engine::FieldVisitor& v) { v.Field("shareCells", shareCells); }
};

} // namespace Ostrel
