/*
 * Keeps a process-wide list of lights that each constructor joins and each destructor leaves, and
 * lists those still alive on request.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}
} // namespace

Light::Light() {
    Registry().push_back(this);
}

// The registry holds raw pointers, so this removal is what keeps allLights() from reading a
// destroyed light.
Light::~Light() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Light::Visit(FieldVisitor& v) {
    v.Field("type", type_);
    v.Field("color", color_);
    v.Field("intensity", intensity_);
    v.Field("range", range_);
    v.Field("spotAngle", spotAngle_);
    v.Field("shadows", shadows_);
    v.Field("shadowStrength", shadowStrength_);
    v.Field("cullingMask", cullingMask_);
    v.Field("bakingOutput", bakingOutput_);
}

std::vector<Light*> Light::allLights() {
    std::vector<Light*> out;
    for (Light* l : Registry()) {
        // A light can be listed but no longer alive, between its end as a component and its
        // destructor.
        if (l->alive()) {
            out.push_back(l);
        }
    }
    return out;
}

} // namespace engine
