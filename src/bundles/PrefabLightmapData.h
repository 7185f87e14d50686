#pragma once
// Carries an object template's baked lighting and installs it as the global lighting once, before
// its first frame: fog, ambient light, the lights' baking states, the lightmaps and light probes,
// and the lightmap placement of the terrain and of each renderer. Renderers, lights and the terrain
// that are missing or destroyed are skipped.
#include <memory>
#include <string>
#include <vector>

#include "bundles/EnvInfo.h"
#include "bundles/FogInfo.h"
#include "bundles/LightInfo.h"
#include "bundles/RendererInfo.h"
#include "engine/core/Component.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/Terrain.h"

namespace engine {
class LightProbes;
class Texture2D;
} // namespace engine

class PrefabLightmapData : public engine::Behaviour {
public:
    std::string typeName() const override { return "PrefabLightmapData"; }

    void Start() override { LoadLightmap(); }
    void LoadLightmap();
    void Visit(engine::FieldVisitor& v);

    EnvInfo m_EnvInfo;
    std::vector<RendererInfo> m_RendererInfo;
    std::vector<LightInfo> m_LightInfo;
    std::shared_ptr<engine::LightProbes> m_LightProbes;
    std::vector<std::shared_ptr<engine::Texture2D>> m_LightmapDir;
    std::vector<std::shared_ptr<engine::Texture2D>> m_LightmapColor;
    std::vector<std::shared_ptr<engine::Texture2D>> m_LightmapMask;
    engine::Ref<engine::Terrain> m_Terrain;
    RendererInfo m_TerrainRendererInfo;
    engine::LightmapsMode m_LightmapsMode = engine::LightmapsMode::NonDirectional;
    FogInfo m_FogInfo;
};
