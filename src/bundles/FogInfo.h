/*
 * Holds the fog values that PrefabLightmapData copies unchanged into the global render settings;
 * the initial values here stand for each field that the visitor leaves untouched, with fog
 * switched off.
 */
#pragma once
// Stored fog settings.
#include "engine/math/Color.h"
#include "engine/render/RenderSettings.h"
#include "engine/serial/FieldVisitor.h"

struct FogInfo {
    bool fog = false;
    engine::FogMode fogMode = engine::FogMode::ExponentialSquared;
    engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    float fogDensity = 0.01f;

    void Visit(engine::FieldVisitor& v) {
        v.Field("fog", fog);
        v.Field("fogMode", fogMode);
        v.Field("fogColor", fogColor);
        v.Field("fogStartDistance", fogStartDistance);
        v.Field("fogEndDistance", fogEndDistance);
        v.Field("fogDensity", fogDensity);
    }
};
