/*
 * Holds an ambient mode with its three colours and hands them by name to a field visitor;
 * PrefabLightmapData applies the colours only when the mode is not Skybox.
 */
#pragma once
// Stored ambient light; mode 0 (skybox) leaves the scene's own ambient settings.
#include "engine/math/Color.h"
#include "engine/render/RenderSettings.h"
#include "engine/serial/FieldVisitor.h"

struct EnvInfo {
    engine::AmbientMode ambientMode = engine::AmbientMode::Skybox;
    engine::Color ambientSkyColor;
    engine::Color ambientEquatorColor;
    engine::Color ambientGroundColor;

    void Visit(engine::FieldVisitor& v) {
        v.Field("ambientMode", ambientMode);
        v.Field("ambientSkyColor", ambientSkyColor);
        v.Field("ambientEquatorColor", ambientEquatorColor);
        v.Field("ambientGroundColor", ambientGroundColor);
    }
};
