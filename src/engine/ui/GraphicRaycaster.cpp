/*
 * Finds the graphics belonging to this raycaster that lie under a pointer and appends them to the
 * results, topmost first. Raycast() gets its candidates from CollectGraphics(), which renumbers
 * depth_ across the whole root canvas on each call, then drops those that miss the rectangle, face
 * away or refuse the hit. The survivors are sorted and turned into results. Numbering has to come
 * before the sort, which relies on the depths to tell what is drawn on top.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>
#include <climits>

#include "engine/core/SceneObject.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const {
    return GetComponent<Canvas>();
}

UiCamera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    if (c && c->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay) {
        return c->effectiveSortingOrder();
    }
    // The lowest int, so no overlay's sorting order can rank below it.
    return INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = canvas();
    if (c && c->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay) {
        return 1; // overlays draw after everything a camera draws
    }
    return INT_MIN;
}

// Depth-first over the active tree below `o`, numbering every graphic in drawing order and keeping
// those that belong to `self`.
void GraphicRaycaster::Collect(SceneObject* o, const GraphicRaycaster* self, int& counter,
                               std::vector<Graphic*>& out) {
    // The object's own flag is enough because the walk comes from above: an inactive object cuts
    // off its whole subtree.
    if (!o->activeSelf()) {
        return;
    }
    for (Graphic* g : o->GetComponents<Graphic>()) {
        if (!g->enabled()) {
            continue;
        }
        // Numbered before the ownership test, so graphics of other raycasters take up numbers too:
        // of three graphics 0, 1 and 2, where the middle one belongs to a nested raycaster, out
        // receives 0 and 2.
        g->depth_ = counter++;
        // The nearest canvas object with a raycaster decides who casts against it.
        const GraphicRaycaster* owner = nullptr;
        for (SceneObject* p = o; p && !owner; p = p->parentObject()) {
            if (p->GetComponent<Canvas>()) {
                owner = p->GetComponent<GraphicRaycaster>();
            }
        }
        if (owner == self) {
            out.push_back(g);
        }
    }
    const int n = o->childCount();
    for (int i = 0; i < n; ++i) {
        Collect(o->child(i), self, counter, out);
    }
}

std::vector<Graphic*> GraphicRaycaster::CollectGraphics() const {
    std::vector<Graphic*> out;
    Canvas* c = canvas();
    if (!c || !sceneObject()) {
        return out;
    }
    // Drawing order is counted over the whole root canvas, so nested canvases interleave right.
    Canvas* root = c->rootCanvas();
    int counter = 0;
    Collect(root->sceneObject(), this, counter, out);
    return out;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) {
        return;
    }
    c->rootCanvas()->UpdateRootRect();
    UiCamera* cam = c->eventCamera();
    if (c->rootCanvas()->renderMode != RenderMode::ScreenSpaceOverlay && !cam &&
        c->rootCanvas()->renderMode == RenderMode::WorldSpace) {
        return; // a world canvas nobody looks at
    }
    const Vec2 pos = eventData.position;
    // With no camera the ray starts at the pointer position itself and runs straight forward, and
    // the hits below get distance 0.
    Ray ray = cam ? cam->ScreenPointToRay(pos) : Ray(Vec3(pos.x, pos.y, 0.0f), Vec3::forward());

    struct Hit {
        Graphic* g;
        float distance;
        Vec3 world;
    };
    std::vector<Hit> hits;
    for (Graphic* g : CollectGraphics()) {
        if (!g->raycastTarget || g->depth() < 0) {
            continue;
        }
        RectTransform* rt = g->rectTransform();
        if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(rt, pos, cam)) {
            continue;
        }
        // A dot product of zero or less means the element is edge-on or seen from behind; one
        // turned half round about its vertical axis gives -1 under the ray used without a camera.
        const Vec3 facing = rt->rotation() * Vec3::forward();
        if (ignoreReversedGraphics && Vec3::Dot(facing, ray.direction) <= 0.0f) {
            continue;
        }
        if (!g->Raycast(pos, cam)) {
            continue;
        }
        Vec3 world;
        RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, pos, cam, world);
        const float distance = cam ? Vec3::Dot(world - ray.origin, ray.direction) : 0.0f;
        hits.push_back({g, distance, world});
    }
    // Sorting order wins over depth: order 5 at depth 2 comes before order 0 at depth 9. Within
    // one order the higher depth, drawn later, comes first.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        const int sa = a.g->canvas() ? a.g->canvas()->effectiveSortingOrder() : 0;
        const int sb = b.g->canvas() ? b.g->canvas()->effectiveSortingOrder() : 0;
        if (sa != sb) {
            return sa > sb;
        }
        return a.g->depth() > b.g->depth();
    });
    for (const Hit& h : hits) {
        RaycastResult r;
        r.gameObject = Ref<SceneObject>(h.g->sceneObject());
        r.module = this;
        r.distance = h.distance;
        r.depth = h.g->depth();
        r.sortingLayer = c->sortingLayerID;
        r.sortingOrder = h.g->canvas() ? h.g->canvas()->effectiveSortingOrder() : 0;
        r.worldPosition = h.world;
        r.worldNormal = h.g->rectTransform()->rotation() * Vec3::back();
        r.screenPosition = pos;
        // Counts on from what the list already holds: with three results there, the first hit
        // added here gets index 3.
        r.index = static_cast<int>(results.size());
        results.push_back(r);
    }
}

void GraphicRaycaster::Visit(FieldVisitor& v) {
    v.Field("ignoreReversedGraphics", ignoreReversedGraphics);
}

} // namespace engine
