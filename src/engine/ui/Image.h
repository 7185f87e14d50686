#pragma once
// A UI element that draws a sprite (or a plain rectangle in its colour without one).
//
// Simple images draw one quad over the rectangle with the sprite's texture rectangle
// (preserveAspect fits the sprite's aspect inside it). Sliced images with a sprite border draw nine
// quads: the border at its size in canvas units, the middle stretched (left out without
// fillCenter). Tiled images draw like simple ones. Filled images cut the quad by fillAmount
// horizontally or vertically from fillOrigin; radial fills draw the whole quad while fillAmount
// is above 0 and nothing at 0.
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace engine {

class FieldVisitor;

class Sprite;

class Image : public Graphic, public ICanvasRaycastFilter {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };

    std::string typeName() const override { return "Image"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> s);
    const std::shared_ptr<Sprite>& overrideSprite() const {
        return overrideSprite_ ? overrideSprite_ : sprite_;
    }
    void setOverrideSprite(std::shared_ptr<Sprite> s);

    Type type() const { return type_; }
    void setType(Type t);
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool v);
    bool fillCenter = true;
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m);
    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1].
    void setFillAmount(float v);
    bool fillClockwise = true;
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin);
    // Hits where the sprite's alpha is below this are ignored (0: the whole rectangle counts).
    float alphaHitTestMinimumThreshold = 0.0f;

    std::shared_ptr<Texture> mainTexture() const override;
    // Sizes the rectangle to the sprite's pixel size divided by the canvas's pixels per unit ratio.
    void SetNativeSize() override;
    float pixelsPerUnit() const;
    // The alpha test (a replaceable hit test: derived images may shape their hit area).
    bool IsRaycastLocationValid(Vec2 screenPoint, UiCamera* eventCamera) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Rect DrawingRect() const;

    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
};

} // namespace engine
