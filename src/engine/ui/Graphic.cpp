/*
 * Keeps a UI element's colour, material and mesh, and answers whether a screen point gets past the
 * filters and groups around it. Changes only raise dirty flags; the vertex work waits for mesh()
 * or Rebuild(), so several changes in a row cost one rebuild. Populating takes its rectangle from
 * GetPixelAdjustedRect(), which needs the RectTransform that OnAttached() puts in place and the
 * canvas found through it. The tint in rendererColor_ stays outside the mesh, so changing it
 * rebuilds nothing.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/assets/Material.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiMaterials.h"

namespace engine {

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

// Swaps a plain transform for a RectTransform, since rectTransform() and canvas() give null
// without one. An existing RectTransform is left as it is.
void Graphic::OnAttached() {
    if (owner_ && !dynamic_cast<RectTransform*>(owner_->transform())) {
        owner_->ReplaceTransform(std::make_shared<RectTransform>());
    }
}

void Graphic::OnEnable() {
    SetAllDirty();
}
void Graphic::OnDisable() {
    SetAllDirty();
}

void Graphic::setColor(const Color& c) {
    if (color_.r == c.r && color_.g == c.g && color_.b == c.b && color_.a == c.a) {
        return;
    }
    color_ = c;
    SetVerticesDirty();
}

std::shared_ptr<Material> Graphic::material() const {
    return material_ ? material_ : defaultMaterial();
}

// Compares pointers, not contents: setting the same material again after editing it marks nothing.
// Null goes back to defaultMaterial().
void Graphic::setMaterial(std::shared_ptr<Material> m) {
    if (material_ == m) {
        return;
    }
    material_ = std::move(m);
    SetMaterialDirty();
}

std::shared_ptr<Material> Graphic::defaultMaterial() const {
    return UiMaterials::DefaultMaterial();
}

RectTransform* Graphic::rectTransform() const {
    return owner_ ? dynamic_cast<RectTransform*>(owner_->transform()) : nullptr;
}

Canvas* Graphic::canvas() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->canvas() : nullptr;
}

void Graphic::SetVerticesDirty() {
    verticesDirty_ = true;
}
void Graphic::SetMaterialDirty() {
    materialDirty_ = true;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::Rebuild() {
    if (!verticesDirty_) {
        return;
    }
    // Cleared before populating, so a SetVerticesDirty() made while the mesh is being built
    // survives and causes another rebuild on the next request.
    verticesDirty_ = false;
    ++rebuildCount_;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    if (!owner_) {
        return;
    }
    for (auto& c : owner_->components()) {
        if (!c->alive()) {
            continue;
        }
        auto* modifier = dynamic_cast<IMeshModifier*>(c.get());
        if (!modifier) {
            continue;
        }
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) {
            continue;
        }
        modifier->ModifyMesh(mesh_);
    }
}

const VertexHelper& Graphic::mesh() {
    Rebuild();
    return mesh_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = color_;
    vh.Clear();
    vh.AddVert(Vec3(r.xMin(), r.yMin(), 0.0f), c, Vec2(0.0f, 0.0f));
    vh.AddVert(Vec3(r.xMin(), r.yMax(), 0.0f), c, Vec2(0.0f, 1.0f));
    vh.AddVert(Vec3(r.xMax(), r.yMax(), 0.0f), c, Vec2(1.0f, 1.0f));
    vh.AddVert(Vec3(r.xMax(), r.yMin(), 0.0f), c, Vec2(1.0f, 0.0f));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::CrossFadeColor(const Color& target, float, bool, bool useAlpha) {
    const float a = rendererColor_.a;
    rendererColor_ = target;
    // Without useAlpha the current alpha stays: a tint at alpha 0.5 given opaque red as target
    // becomes red at 0.5.
    if (!useAlpha) {
        rendererColor_.a = a;
    }
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) {
    rendererColor_.a = alpha;
}

// Walks from the element up through its parents; a single refusal on the way fails the hit. The
// rectangle and raycastTarget are not looked at here, so the caller has to test them.
bool Graphic::Raycast(Vec2 screenPoint, UiCamera* eventCamera) {
    if (!isActiveAndEnabled() || !owner_) {
        return false;
    }
    bool groupsIgnored = false;
    for (SceneObject* o = owner_; o; o = o->parentObject()) {
        bool stopAtCanvas = false;
        bool ignoreAbove = false;
        for (auto& c : o->components()) {
            if (!c->alive()) {
                continue;
            }
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b && !b->enabled()) {
                continue;
            }
            if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get())) {
                if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) {
                    return false;
                }
            }
            if (auto* group = dynamic_cast<CanvasGroup*>(c.get()); group && !groupsIgnored) {
                if (!group->blocksRaycasts) {
                    return false;
                }
                // Groups above no longer count; filters above still do.
                ignoreAbove = ignoreAbove || group->ignoreParentGroups;
            }
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->overrideSorting) {
                stopAtCanvas = true;
            }
        }
        // Taken over only once the whole object has been looked at, so a second group beside the
        // ignoring one still counts, whatever the component order.
        groupsIgnored = groupsIgnored || ignoreAbove;
        // A canvas with its own sorting ends the walk, but filters and groups on its object have
        // already been asked.
        if (stopAtCanvas) {
            break;
        }
    }
    return true;
}

Vec2 Graphic::PixelAdjustPoint(Vec2 point) const {
    Canvas* c = canvas();
    if (!c || !c->pixelPerfect || c->renderMode == RenderMode::WorldSpace) {
        return point;
    }
    RectTransform* rt = rectTransform();
    const Vec3 world = rt->TransformPoint(Vec3(point.x, point.y, 0.0f));
    const Vec3 snapped(std::nearbyint(world.x), std::nearbyint(world.y), world.z);
    return rt->InverseTransformPoint(snapped).xy();
}

Rect Graphic::GetPixelAdjustedRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) {
        return Rect();
    }
    Canvas* c = canvas();
    if (!c || !c->pixelPerfect || c->renderMode == RenderMode::WorldSpace) {
        return rt->rect();
    }
    const Rect r = rt->rect();
    // Each corner snaps by itself, so the size can change too: with world edges at 10.4 and 20.6
    // the width goes from 10.2 to 11.
    const Vec2 a = PixelAdjustPoint(r.min());
    const Vec2 b = PixelAdjustPoint(r.max());
    return Rect::MinMaxRect(a.x, a.y, b.x, b.y);
}

void Graphic::Visit(FieldVisitor& v) {
    v.Field("color", color_);
    v.Field("raycastTarget", raycastTarget);
    v.Field("material", material_);
    // Loading writes the fields directly, past the setters, so the dirty flags have to be raised
    // here.
    if (v.loading()) {
        SetAllDirty();
    }
}

} // namespace engine
