/*
 * Copies stored lighting into the engine's global render and lightmap settings, then into the
 * single lights, the terrain and the renderers. Visit exchanges the fields with the template data,
 * and LoadLightmap reads them afterwards. The global settings are overwritten rather than merged,
 * so the component loaded last decides them.
 */
#include "bundles/PrefabLightmapData.h"

#include <algorithm>

#include "engine/assets/Texture2D.h"
#include "engine/render/LightProbes.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

void PrefabLightmapData::LoadLightmap() {
    // Written without a condition: a template stored with fog off switches fog off for the whole
    // scene.
    RenderSettings::setFog(m_FogInfo.fog);
    RenderSettings::setFogMode(m_FogInfo.fogMode);
    RenderSettings::setFogColor(m_FogInfo.fogColor);
    RenderSettings::setFogStartDistance(m_FogInfo.fogStartDistance);
    RenderSettings::setFogEndDistance(m_FogInfo.fogEndDistance);
    RenderSettings::setFogDensity(m_FogInfo.fogDensity);

    if (m_EnvInfo.ambientMode != AmbientMode::Skybox) {
        RenderSettings::setAmbientMode(m_EnvInfo.ambientMode);
        RenderSettings::setAmbientSkyColor(m_EnvInfo.ambientSkyColor);
        RenderSettings::setAmbientEquatorColor(m_EnvInfo.ambientEquatorColor);
        RenderSettings::setAmbientGroundColor(m_EnvInfo.ambientGroundColor);
    }

    for (const LightInfo& info : m_LightInfo) {
        Light* light = info.light.get();
        if (!light) {
            continue;
        }
        LightBakingOutput out;
        // LightInfo stores neither of these two values, so both are fixed at 0.
        out.probeOcclusionLightIndex = 0;
        out.occlusionMaskChannel = 0;
        out.lightmapBakeType = info.lightmapBakeType;
        out.mixedLightingMode = info.mixedLightingMode;
        out.isBaked = info.isBaked;
        light->setBakingOutput(out);
    }

    // Colour and direction maps set the length; with 3 colour and 2 direction maps there are 3
    // entries, the last with a null direction. Masks beyond that length are dropped.
    const size_t count = std::max(m_LightmapColor.size(), m_LightmapDir.size());
    std::vector<LightmapData> maps(count);
    for (size_t i = 0; i < count; ++i) {
        maps[i].lightmapColor = i < m_LightmapColor.size() ? m_LightmapColor[i] : nullptr;
        maps[i].lightmapDir = i < m_LightmapDir.size() ? m_LightmapDir[i] : nullptr;
        maps[i].shadowMask = i < m_LightmapMask.size() ? m_LightmapMask[i] : nullptr;
    }
    LightmapSettings::setLightmapsMode(m_LightmapsMode);
    // Replaces the whole global list. The indexes assigned below are used as stored, without an
    // offset for maps that were there before.
    LightmapSettings::setLightmaps(std::move(maps));
    LightmapSettings::setLightProbes(m_LightProbes);

    // The terrain is reached through m_Terrain; the renderer reference inside
    // m_TerrainRendererInfo is not read here.
    if (Terrain* terrain = m_Terrain.get()) {
        terrain->setLightmapScaleOffset(m_TerrainRendererInfo.lightmapOffsetScale);
        terrain->setLightmapIndex(m_TerrainRendererInfo.lightmapIndex);
        terrain->setRealtimeLightmapIndex(m_TerrainRendererInfo.realtimeLightmapIndex);
        terrain->setRealtimeLightmapScaleOffset(m_TerrainRendererInfo.realtimeLightmapScaleOffset);
    }

    for (const RendererInfo& info : m_RendererInfo) {
        Renderer* r = info.renderer.get();
        if (!r) {
            continue;
        }
        r->setLightmapIndex(info.lightmapIndex);
        r->setLightmapScaleOffset(info.lightmapOffsetScale);
        r->setRealtimeLightmapIndex(info.realtimeLightmapIndex);
        r->setRealtimeLightmapScaleOffset(info.realtimeLightmapScaleOffset);
    }
}

// The visitor knows a field by the quoted string, not by the member's name.
void PrefabLightmapData::Visit(FieldVisitor& v) {
    v.Field("m_EnvInfo", m_EnvInfo);
    v.Field("m_RendererInfo", m_RendererInfo);
    v.Field("m_LightInfo", m_LightInfo);
    v.Field("m_LightProbes", m_LightProbes);
    v.Field("m_LightmapDir", m_LightmapDir);
    v.Field("m_LightmapColor", m_LightmapColor);
    v.Field("m_LightmapMask", m_LightmapMask);
    v.Field("m_Terrain", m_Terrain);
    v.Field("m_TerrainRendererInfo", m_TerrainRendererInfo);
    v.Field("m_LightmapsMode", m_LightmapsMode);
    v.Field("m_FogInfo", m_FogInfo);
}
