/*
 * Pairs a light reference with the baking values that PrefabLightmapData copies into that light's
 * baking output; the initial values describe a realtime light that is not baked.
 */
#pragma once
// The baking state of one light.
#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "engine/serial/FieldVisitor.h"

class LightInfo {
public:
    engine::Ref<engine::Light> light;
    engine::LightmapBakeType lightmapBakeType = engine::LightmapBakeType::Realtime;
    engine::MixedLightingMode mixedLightingMode = engine::MixedLightingMode::IndirectOnly;
    bool isBaked = false;

    void Visit(engine::FieldVisitor& v) {
        v.Field("light", light);
        v.Field("lightmapBakeType", lightmapBakeType);
        v.Field("mixedLightingMode", mixedLightingMode);
        v.Field("isBaked", isBaked);
    }
};
