/*
 * Keeps one plane stretched over the bounding rectangle of its cells. AddCell and RemoveCell
 * change the set and pass the new rectangle to ResizeWater, which places the plane and absorbs
 * touching siblings under the same parent. Absorbed planes give up their cells through MoveTo and
 * are destroyed.
 */
#include "terrain/HexWater.h"

#include "common/Ex.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "hexmap/HexConfig.h"

namespace Ostrel {

namespace {

// The renderer sits on the plane's first child, not on the object that carries HexWater.
engine::Renderer* FirstChildRenderer(const engine::Transform* t) {
    if (!t || t->childCount() == 0) {
        return nullptr;
    }
    return t->GetChild(0)->GetComponent<engine::Renderer>();
}

} // namespace

void HexWater::AddCell(HexGrid* cell) {
    if (!cell) {
        return;
    }
    shareCells.Add(engine::Ref<HexGrid>(cell));
    ResizeWater(CalcRect());
}

void HexWater::RemoveCell(HexGrid* cell) {
    if (!cell) {
        return;
    }
    shareCells.Remove(engine::Ref<HexGrid>(cell));
    if (TotalCount() <= 0) {
        // Removing the last cell destroys this plane's object, so callers must not use the plane
        // afterwards.
        Destroy();
    } else {
        ResizeWater(CalcRect());
    }
}

engine::Rect HexWater::CalcRect() const {
    engine::Rect r(0.0f, 0.0f, 0.0f, 0.0f);
    for (const auto& ref : shareCells) {
        HexGrid* g = ref.get();
        if (!g) {
            continue;
        }
        const engine::Rect cr = g->Rect();
        // An all-zero rectangle means no cell has been counted yet. Uniting with it would stretch
        // the result to the origin: a cell at (20, 30) sized 10 x 10 would give 30 x 40.
        const bool empty = r.x == 0.0f && r.y == 0.0f && r.width == 0.0f && r.height == 0.0f;
        r = empty ? cr : Ex::union_(r, cr);
    }
    return r;
}

void HexWater::ResizeWater(engine::Rect rect) {
    engine::Transform* t = transform();
    // A grown plane may reach further planes, so the test repeats. Passes that continue have
    // absorbed at least one sibling, which ends the loop.
    for (;;) {
        t->setPosition(engine::Vec3(rect.x + rect.width / 2.0f, HexConfig::waterHeight, rect.y + rect.height / 2.0f));
        const engine::Vec3 s = t->localScale();
        // Scale 1 stands for 10 units: a width of 30 gives 3, and the code below multiplies by 10
        // to read it back.
        t->setLocalScale(engine::Vec3(rect.width / 10.0f, s.y, rect.height / 10.0f));
        engine::Renderer* own = FirstChildRenderer(t);
        if (!own) {
            return;
        }
        engine::Transform* parent = t->parent();
        if (!parent) {
            return;
        }
        // Neighbouring cells' rectangles meet edge to edge; in float arithmetic "touching" needs a
        // little slack, or adjacent planes would stay apart by rounding alone.
        engine::Bounds mine = own->bounds();
        mine.extents += engine::Vec3(1e-3f, 1e-3f, 1e-3f);
        // Collected first, because MoveTo destroys siblings and would change the child list during
        // the walk.
        std::vector<HexWater*> touching;
        for (engine::Transform* sib : parent->children()) {
            if (sib == t) {
                continue;
            }
            engine::Renderer* r = FirstChildRenderer(sib);
            auto* other = sib->GetComponent<HexWater>();
            if (r && other && r->bounds().Intersects(mine)) {
                touching.push_back(other);
            }
        }
        if (touching.empty()) {
            return;
        }
        // The rectangles must be read before the MoveTo calls destroy their planes.
        for (HexWater* o : touching) {
            const engine::Transform* ot = o->transform();
            const float w = 10.0f * ot->localScale().x;
            const float h = 10.0f * ot->localScale().z;
            const engine::Vec3 p = ot->position();
            rect = Ex::union_(rect, engine::Rect(p.x - w / 2.0f, p.z - h / 2.0f, w, h));
        }
        for (HexWater* o : touching) {
            o->MoveTo(this);
        }
    }
}

void HexWater::Destroy() {
    if (engine::SceneObject* o = sceneObject()) {
        engine::Engine::DestroyImmediate(o);
    }
}

// Does not resize `nw`; ResizeWater has already united the rectangles and applies them in its next
// pass.
void HexWater::MoveTo(HexWater* nw) {
    if (!nw || nw == this) {
        return;
    }
    for (const auto& ref : shareCells) {
        if (HexGrid* g = ref.get()) {
            if (g->editInfo) {
                g->editInfo->water = nw;
            }
            nw->shareCells.Add(ref);
        }
    }
    Destroy();
}

} // namespace Ostrel
