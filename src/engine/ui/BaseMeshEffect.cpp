/*
 * Marks the vertices of the Graphic on the same object dirty when the effect is switched on or
 * off, and does nothing without a Graphic.
 */
#include "engine/ui/BaseMeshEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

Graphic* BaseMeshEffect::graphic() const {
    return GetComponent<Graphic>();
}

void BaseMeshEffect::OnEnable() {
    if (Graphic* g = graphic()) {
        g->SetVerticesDirty();
    }
}

void BaseMeshEffect::OnDisable() {
    if (Graphic* g = graphic()) {
        g->SetVerticesDirty();
    }
}

} // namespace engine
