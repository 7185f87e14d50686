// Baked lighting of templates loaded from bundles, and the fixed lightmap index.
#include "bundle_fixtures.h"
#include "bundles/ModifyLightMapIndex.h"
#include "bundles/PrefabLightmapData.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"

using namespace btest;
using namespace engine;

namespace {

// A lit scene made in code and stored as a template: a root with the lighting data, a mesh, a light
// and a terrain; three colour lightmaps, two directional ones and no masks from bundle "lightmaps".
std::string LitTemplate(const std::vector<std::shared_ptr<Texture2D>>& maps, AmbientMode ambient) {
    SceneObject* root = SceneObject::Create("Lit");
    SceneObject* mesh = SceneObject::Create("Mesh");
    mesh->transform()->SetParent(root->transform());
    auto* renderer = mesh->AddComponent<MeshRenderer>();
    SceneObject* lamp = SceneObject::Create("Lamp");
    lamp->transform()->SetParent(root->transform());
    auto* light = lamp->AddComponent<Light>();
    auto* terrain = root->AddComponent<Terrain>();
    auto* data = root->AddComponent<PrefabLightmapData>();
    data->m_FogInfo.fog = true;
    data->m_FogInfo.fogColor = Color(1, 0, 0, 1);
    data->m_FogInfo.fogDensity = 0.5f;
    data->m_EnvInfo.ambientMode = ambient;
    data->m_EnvInfo.ambientSkyColor = Color(0, 1, 0, 1);
    // The entry holds the renderer, lightmap index 2 with its scale and offset, then realtime
    // index 1 with its own. The two indices differ so that mixing them up would fail the checks.
    data->m_RendererInfo.push_back(
        {Ref<Renderer>(renderer), 2, Vec4(0.5f, 0.5f, 0.25f, 0.25f), 1, Vec4(1, 1, 0, 0)});
    // The probe index and the mask channel are left at their defaults, which the test later
    // expects to arrive as 0.
    LightInfo li;
    li.light = Ref<Light>(light);
    li.lightmapBakeType = LightmapBakeType::Mixed;
    li.mixedLightingMode = MixedLightingMode::Shadowmask;
    li.isBaked = true;
    data->m_LightInfo.push_back(li);
    // The five textures are split by position: lm0 to lm2 are colour maps, lm3 and lm4 directional
    // ones. The lists differ in length on purpose, which leaves the third slot without a direction
    // map.
    data->m_LightmapColor = {maps[0], maps[1], maps[2]};
    data->m_LightmapDir = {maps[3], maps[4]};
    data->m_Terrain = Ref<Terrain>(terrain);
    data->m_TerrainRendererInfo.lightmapIndex = 1;
    data->m_TerrainRendererInfo.lightmapOffsetScale = Vec4(2, 2, 0, 0);
    data->m_LightmapsMode = LightmapsMode::CombinedDirectional;
    // The text has to be taken while the object exists. The source is then destroyed before any
    // frame runs, so the lighting checked later comes from the loaded copy.
    const std::string text = ObjectTemplate::FromObject(*root)->ToText();
    Engine::DestroyImmediate(root);
    return text;
}

} // namespace

TEST_F(ManagerTest, LoadedTemplateInstallsItsBakedLighting) {
    // The two modes differ in one result: Skybox keeps the sky colour already set, while Flat
    // installs the one stored in the template.
    for (AmbientMode ambient : {AmbientMode::Skybox, AmbientMode::Flat}) {
        SCOPED_TRACE(static_cast<int>(ambient));
        // Both settings are static, so the first round's fog and lightmaps would otherwise make
        // the second round pass by themselves.
        RenderSettings::Reset();
        LightmapSettings::Reset();
        // Blue marks the colour from before the load and green is the template's, so the check can
        // tell which of them won.
        RenderSettings::setAmbientSkyColor(Color(0, 0, 1, 1));
        Fresh();

        // The template refers to the lightmaps by name: write their bundle, load it, then build.
        std::vector<btest::Payload> maps;
        // The names follow the index, so lm4 is always the fifth texture given to LitTemplate.
        for (int i = 0; i < 5; ++i) {
            maps.push_back({"lm" + std::to_string(i), "Texture2D", Png()});
        }
        WriteBundles({{"lightmaps", {}, maps}});
        Init("");
        std::vector<std::shared_ptr<Texture2D>> textures;
        for (int i = 0; i < 5; ++i) {
            textures.push_back(mgr_->LoadAssetSync<Texture2D>("lightmaps", "lm" + std::to_string(i)));
            ASSERT_TRUE(textures.back());
        }
        const std::string lit = LitTemplate(textures, ambient);
        // The lightmap bundle is written again beside the prefab bundle, which names it as a
        // dependency. Loading the prefab alone must then bring the textures in, as the test does
        // not ask for them again.
        WriteBundles(
            {{"lightmaps", {}, maps}, {"prefabs-lit", {"lightmaps"}, {{"Lit", "ObjectTemplate", lit}}}});
        Fresh();
        Init("");

        auto tmpl = mgr_->LoadAbPrefab("prefabs-lit", "Lit");
        ASSERT_TRUE(tmpl);
        SceneObject* copy = Instantiate(*tmpl);
        Step(); // before its first frame

        EXPECT_TRUE(RenderSettings::fog());
        EXPECT_EQ(RenderSettings::fogColor(), Color(1, 0, 0, 1));
        EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.5f);
        EXPECT_EQ(RenderSettings::ambientSkyColor(),
                  ambient == AmbientMode::Skybox ? Color(0, 0, 1, 1) : Color(0, 1, 0, 1));
        const auto& lm = LightmapSettings::lightmaps();
        // The number of slots follows the longer colour list, three, and not the two directional
        // maps.
        ASSERT_EQ(lm.size(), 3u);
        // Reloaded with the template's bundle: the same assets by name.
        ASSERT_TRUE(lm[0].lightmapColor && lm[2].lightmapColor && lm[1].lightmapDir);
        EXPECT_EQ(lm[0].lightmapColor->name(), "lm0");
        EXPECT_EQ(lm[2].lightmapColor->name(), "lm2");
        // Slot 1 takes the second directional map, which is the fifth texture, lm4. Slot 2 has
        // none and must be null instead of repeating an earlier map.
        EXPECT_EQ(lm[1].lightmapDir->name(), "lm4");
        EXPECT_EQ(lm[2].lightmapDir, nullptr);
        for (const auto& d : lm) {
            EXPECT_EQ(d.shadowMask, nullptr);
        }
        EXPECT_EQ(LightmapSettings::lightmapsMode(), LightmapsMode::CombinedDirectional);
        // The values are read from the copy's own child, so the renderer reference stored in the
        // template must have been redirected to the copied object. The light and terrain checks
        // rest on the same rule.
        auto* renderer = copy->GetComponentInChildren<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->lightmapIndex(), 2);
        EXPECT_EQ(renderer->lightmapScaleOffset(), Vec4(0.5f, 0.5f, 0.25f, 0.25f));
        EXPECT_EQ(renderer->realtimeLightmapIndex(), 1);
        auto* light = copy->GetComponentInChildren<Light>();
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->bakingOutput().lightmapBakeType, LightmapBakeType::Mixed);
        EXPECT_EQ(light->bakingOutput().mixedLightingMode, MixedLightingMode::Shadowmask);
        EXPECT_EQ(light->bakingOutput().probeOcclusionLightIndex, 0);
        EXPECT_EQ(light->bakingOutput().occlusionMaskChannel, 0);
        EXPECT_TRUE(light->bakingOutput().isBaked);
        EXPECT_EQ(copy->GetComponent<Terrain>()->lightmapIndex(), 1);
        EXPECT_EQ(copy->GetComponent<Terrain>()->lightmapScaleOffset(), Vec4(2, 2, 0, 0));
    }
}

TEST_F(ManagerTest, BakedLightingSkipsMissingAndDestroyedTargets) {
    SceneObject* root = SceneObject::Create("Lit");
    // Inactive until the targets are destroyed; otherwise the lighting could be applied while they
    // still existed.
    root->SetActive(false);
    auto* gone = SceneObject::Create("Gone")->AddComponent<MeshRenderer>();
    auto* kept = SceneObject::Create("Kept")->AddComponent<MeshRenderer>();
    auto* goneLight = SceneObject::Create("GoneLight")->AddComponent<Light>();
    auto* data = root->AddComponent<PrefabLightmapData>();
    // The destroyed and the empty target come first and the live one last. If either bad entry
    // ended the loop early, the kept renderer would not receive index 5.
    data->m_RendererInfo.push_back({Ref<Renderer>(gone), 4, Vec4(), -1, Vec4()});
    data->m_RendererInfo.push_back({Ref<Renderer>(), 4, Vec4(), -1, Vec4()});
    data->m_RendererInfo.push_back({Ref<Renderer>(kept), 5, Vec4(), -1, Vec4()});
    LightInfo li;
    li.light = Ref<Light>(goneLight);
    data->m_LightInfo.push_back(li);
    // A default entry has an empty light reference, so both the destroyed and the never-set light
    // are covered. Nothing is asserted for them beyond the frame completing.
    data->m_LightInfo.push_back(LightInfo());
    Engine::DestroyImmediate(gone->sceneObject());
    Engine::DestroyImmediate(goneLight->sceneObject());
    root->SetActive(true);
    Step();
    EXPECT_EQ(kept->lightmapIndex(), 5);
}

TEST_F(ManagerTest, ModifyLightMapIndexHoldsTheIndexUnlessMinusOne) {
    for (int index : {-1, 3}) {
        SceneObject* o = SceneObject::Create("Mesh");
        auto* r = o->AddComponent<MeshRenderer>();
        // The 7 differs from both tested indices, so an untouched renderer can be told from a
        // changed one.
        r->setLightmapIndex(7);
        auto* m = o->AddComponent<Ostrel::ModifyLightMapIndex>();
        m->lightmapIndex = index;
        Steps(2);
        EXPECT_EQ(r->lightmapIndex(), index == -1 ? 7 : index);
        // Overwrites the index behind the component's back. With 3 the next frame must put 3 back,
        // so the value is applied repeatedly and not just at the start; with -1 the 9 must stay.
        r->setLightmapIndex(9);
        Step();
        EXPECT_EQ(r->lightmapIndex(), index == -1 ? 9 : index);
        // Only the renderer is destroyed. The component stays on the object and still gets the
        // next frame.
        Engine::DestroyImmediate(r);
        Step(); // the renderer is gone: nothing to touch, nothing breaks
    }
}
