// Lighting settings as process-wide data: defaults, writes, and the reset when an engine ends.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/SceneObject.h"
#include "engine/math_printers.h"
#include "engine/render/Light.h"
#include "engine/render/LightProbes.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/Instantiate.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Checks where lighting state lives and how long it lasts. Fog, ambient and lightmap settings are
// static, so they are written and read without an object and fall back to their defaults once the
// fixture's engine is destroyed. Baking results and lightmap placement belong to single Light and
// Renderer components instead, and those have to come through Instantiate unchanged.
class AssetsLighting : public vtest::EngineTest {};

TEST_F(AssetsLighting, SettingsAreResetWithTheEngine) {
    RenderSettings::setFog(true);
    RenderSettings::setFogMode(FogMode::Linear);
    RenderSettings::setFogEndDistance(80.0f);
    RenderSettings::setAmbientMode(AmbientMode::Trilight);
    RenderSettings::setAmbientGroundColor(Color::red());
    auto lightmap = std::make_shared<Texture2D>(2, 2);
    // Ref watches the texture without owning it, so it can show later whether anything still holds
    // the lightmap.
    Ref<Texture2D> lightmapRef(lightmap);
    // The second entry is left empty on purpose: it still counts, so the list keeps two entries
    // and index 1 reads a null colour map.
    LightmapSettings::setLightmaps({{lightmap, nullptr, nullptr}, {}});
    LightmapSettings::setLightmapsMode(LightmapsMode::CombinedDirectional);
    auto probes = std::make_shared<LightProbes>("probes");
    // Two positions are given and no coefficients, yet bakedProbes() is expected to have one entry
    // per position.
    probes->SetProbes({{0, 0, 0}, {1, 0, 0}}, {});
    LightmapSettings::setLightProbes(probes);
    // From here the settings are the sole owner of the texture. With this pointer kept,
    // lightmapRef would still be set after the engine is gone.
    lightmap.reset();

    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogEndDistance(), 80.0f);
    EXPECT_EQ(RenderSettings::ambientGroundColor(), Color::red());
    ASSERT_EQ(LightmapSettings::lightmaps().size(), 2u);
    EXPECT_EQ(LightmapSettings::lightmaps()[1].lightmapColor, nullptr);
    EXPECT_EQ(LightmapSettings::lightProbes()->count(), 2);
    EXPECT_EQ(LightmapSettings::lightProbes()->bakedProbes().size(), 2u);
    EXPECT_TRUE(lightmapRef);

    // engine_ stays null for the rest of the test, so just the static settings and the Ref are
    // read below.
    engine_.reset();
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogMode(), FogMode::ExponentialSquared);
    EXPECT_EQ(RenderSettings::ambientMode(), AmbientMode::Skybox);
    EXPECT_TRUE(LightmapSettings::lightmaps().empty());
    EXPECT_EQ(LightmapSettings::lightmapsMode(), LightmapsMode::NonDirectional);
    EXPECT_EQ(LightmapSettings::lightProbes(), nullptr);
    EXPECT_FALSE(lightmapRef); // the settings held the last reference
}

TEST_F(AssetsLighting, LightKeepsItsBakingOutput) {
    auto* light = SceneObject::Create("Sun")->AddComponent<Light>();
    EXPECT_EQ(light->bakingOutput().lightmapBakeType, LightmapBakeType::Realtime);
    EXPECT_FALSE(light->bakingOutput().isBaked);
    LightBakingOutput out;
    out.probeOcclusionLightIndex = 0;
    out.occlusionMaskChannel = 0;
    out.lightmapBakeType = LightmapBakeType::Mixed;
    out.mixedLightingMode = MixedLightingMode::Shadowmask;
    out.isBaked = true;
    // The baking output goes in as one struct, so fields left at their defaults in out are written
    // too.
    light->setBakingOutput(out);
    EXPECT_EQ(light->bakingOutput().mixedLightingMode, MixedLightingMode::Shadowmask);
    EXPECT_TRUE(light->bakingOutput().isBaked);
    // The size must be asserted first, because the next line indexes the list.
    ASSERT_EQ(Light::allLights().size(), 1u);
    EXPECT_EQ(Light::allLights()[0], light);
}

TEST_F(AssetsLighting, StoredFieldsSurviveACopy) {
    // Both component types are registered under a name before the object is copied.
    ComponentTypes::Register<Renderer>("Renderer");
    ComponentTypes::Register<Light>("Light");
    SceneObject* o = SceneObject::Create("Rock");
    auto* r = o->AddComponent<Renderer>();
    auto shared = std::make_shared<Material>(nullptr);
    // The null slot must survive as well: the copy is expected to have two slots, not one.
    r->setSharedMaterials({shared, nullptr});
    r->setLightmapIndex(2);
    // Four different numbers, and different values for the two lightmap indices, make a swapped
    // component or field show up.
    r->setLightmapScaleOffset(Vec4(0.5f, 0.25f, 0.1f, 0.2f));
    r->setRealtimeLightmapIndex(1);
    auto* l = o->AddComponent<Light>();
    l->setType(LightType::Directional);
    LightBakingOutput out;
    out.lightmapBakeType = LightmapBakeType::Baked;
    out.isBaked = true;
    out.occlusionMaskChannel = 0;
    l->setBakingOutput(out);

    SceneObject* copy = Instantiate(*o);
    ASSERT_TRUE(copy);
    auto* rc = copy->GetComponent<Renderer>();
    auto* lc = copy->GetComponent<Light>();
    // Both lookups are asserted before use, since the checks below dereference the copied
    // components.
    ASSERT_TRUE(rc && lc);
    EXPECT_EQ(rc->lightmapIndex(), 2);
    EXPECT_EQ(rc->lightmapScaleOffset(), Vec4(0.5f, 0.25f, 0.1f, 0.2f));
    EXPECT_EQ(rc->realtimeLightmapIndex(), 1);
    EXPECT_EQ(rc->sharedMaterials().size(), 2u);
    EXPECT_EQ(lc->type(), LightType::Directional);
    EXPECT_EQ(lc->bakingOutput().lightmapBakeType, LightmapBakeType::Baked);
    EXPECT_TRUE(lc->bakingOutput().isBaked);
    EXPECT_EQ(lc->bakingOutput().occlusionMaskChannel, 0);
}

} // namespace
