/*
 * Answers ray casts with a rectangle test on the owner's RectTransform, which is looked up on each
 * call.
 */
#include "engine/ui/Mask.h"

#include "engine/core/SceneObject.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

RectTransform* Mask::rectTransform() const {
    return owner_ ? dynamic_cast<RectTransform*>(owner_->transform()) : nullptr;
}

bool Mask::IsRaycastLocationValid(Vec2 screenPoint, UiCamera* eventCamera) {
    // An inactive mask refuses nothing, so elements stay reachable outside its rectangle.
    if (!isActiveAndEnabled()) {
        return true;
    }
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

void Mask::Visit(FieldVisitor& v) {
    v.Field("showMaskGraphic", showMaskGraphic);
}

} // namespace engine
