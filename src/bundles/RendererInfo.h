/*
 * Holds the baked and realtime lightmap index and placement of one renderer; PrefabLightmapData
 * also uses it for its terrain.
 */
#pragma once
// Where one renderer lies in the baked lightmaps.
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/math/Vec4.h"
#include "engine/render/Renderer.h"
#include "engine/serial/FieldVisitor.h"

struct RendererInfo {
    engine::Ref<engine::Renderer> renderer;
    int32_t lightmapIndex = -1;
    // Passed to setLightmapScaleOffset, so scale comes first and offset second, whatever the name
    // suggests; this default leaves coordinates unchanged.
    engine::Vec4 lightmapOffsetScale{1.0f, 1.0f, 0.0f, 0.0f};
    int32_t realtimeLightmapIndex = -1;
    engine::Vec4 realtimeLightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

    void Visit(engine::FieldVisitor& v) {
        v.Field("renderer", renderer);
        v.Field("lightmapIndex", lightmapIndex);
        v.Field("lightmapOffsetScale", lightmapOffsetScale);
        v.Field("realtimeLightmapIndex", realtimeLightmapIndex);
        v.Field("realtimeLightmapScaleOffset", realtimeLightmapScaleOffset);
    }
};
