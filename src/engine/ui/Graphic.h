#pragma once
// Base of every visible UI element (images, raw images, texts). It builds its mesh into a vertex
// helper when something marked it dirty and it is asked for the mesh: first its own populate step,
// then every active mesh modifier on its object, in component order.
//
// Ray casts: an element is hit when it is active, its raycastTarget is set, the point lies in its
// rectangle, and no ray cast filter or canvas group on it or above it refuses the hit.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class FieldVisitor;

class Canvas;
class Material;
class RectTransform;
class Texture;
class UiCamera;

class Graphic : public Behaviour {
public:
    Graphic();
    ~Graphic() override;
    std::string typeName() const override { return "Graphic"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    const Color& color() const { return color_; }
    virtual void setColor(const Color& c);
    bool raycastTarget = true;

    // The element's material, or the default UI material when none is set.
    std::shared_ptr<Material> material() const;
    void setMaterial(std::shared_ptr<Material> m);
    // The material set on this element (null when it uses the default).
    const std::shared_ptr<Material>& materialOverride() const { return material_; }
    virtual std::shared_ptr<Material> defaultMaterial() const;
    // The texture the element draws with (a white texture stands for none).
    virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Position in the drawing order of its canvas, set by the last ray cast; -1 before.
    int depth() const { return depth_; }

    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    virtual void SetLayoutDirty() {}
    void SetAllDirty();
    bool verticesDirty() const { return verticesDirty_; }
    // Rebuilds the mesh now when it is dirty.
    void Rebuild();
    // The built mesh (rebuilt first when dirty).
    const VertexHelper& mesh();
    int rebuildCount() const { return rebuildCount_; }

    // The renderer's tint, applied on top of the vertex colours (state transitions and toggles
    // change it, not the element's own colour). Cross fades are not animated: the target is
    // applied at once.
    const Color& rendererColor() const { return rendererColor_; }
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    virtual bool Raycast(Vec2 screenPoint, UiCamera* eventCamera);
    // The element's size at its texture's resolution (images).
    virtual void SetNativeSize() {}

    // The enlarged rectangle snapped to whole pixels (when the canvas is pixel-perfect).
    Vec2 PixelAdjustPoint(Vec2 point) const;
    Rect GetPixelAdjustedRect() const;

    void OnAttached() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class GraphicRaycaster;
    // Fills the mesh; the base draws the rectangle as one quad in the element's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);

    Color color_ = Color::white();
    Color rendererColor_ = Color::white();
    std::shared_ptr<Material> material_;
    bool verticesDirty_ = true;
    bool materialDirty_ = true;
    int depth_ = -1;
    int rebuildCount_ = 0;
    VertexHelper mesh_;
};

} // namespace engine
