// What the terrain needs of the engine: the quality level, hide flags and the saver, the water
// surface, terrain heights, debug lines, and embedded run-time textures and materials.
#include <gtest/gtest.h>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Terrain.h"
#include "engine/render/WaterSurface.h"
#include "engine/serial/EngineComponentTypes.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "support/TestSupport.h"
#include "terrain/HeightmapFilters.h"

namespace {

class EngineAdditionsTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        engine::RegisterEngineComponentTypes();
        engine::ComponentTypes::Register<engine::Terrain>("Terrain");
    }
    // Saves the object's tree and places a copy.
    engine::SceneObject* RoundTrip(engine::SceneObject* o) {
        auto tpl = engine::ObjectTemplate::FromObject(*o);
        return engine::Instantiate(*tpl);
    }
};

TEST_F(EngineAdditionsTest, QualityLevelStartsAtTwoAndResetsWithTheEngine) {
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    engine::QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
}

TEST_F(EngineAdditionsTest, SaverLeavesOutObjectsHiddenAndNeverSaved) {
    engine::SceneObject* root = engine::SceneObject::Create("Root");
    const auto child = [&](const char* name, engine::HideFlags f) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->transform()->SetParent(root->transform(), false);
        o->setHideFlags(f);
        return o;
    };
    child("Shown", engine::HideFlags::None);
    child("Hidden", engine::HideFlags::HideInHierarchy);
    engine::SceneObject* never = child("Never", engine::HideFlags::HideAndDontSave);
    engine::SceneObject::Create("Inside")->transform()->SetParent(never->transform(), false);
    EXPECT_TRUE(never->neverSaved());
    EXPECT_TRUE(never->hiddenInHierarchy());
    engine::SceneObject* copy = RoundTrip(root);
    ASSERT_EQ(copy->childCount(), 2);
    EXPECT_EQ(copy->child(0)->name(), "Shown");
    EXPECT_EQ(copy->child(1)->name(), "Hidden");
}

TEST_F(EngineAdditionsTest, WaterSurfaceAndTerrainHeightsAreStored) {
    engine::SceneObject* o = engine::SceneObject::Create("Water");
    o->AddComponent<engine::WaterSurface>()->setQuality(1);
    auto* t = o->AddComponent<engine::Terrain>();
    t->setHeightmapResolution(3);
    t->SetHeights(1, 1, 2, 2, {0.1f, 0.2f, 0.3f, 0.4f});
    engine::SceneObject* copy = RoundTrip(o);
    EXPECT_EQ(copy->GetComponent<engine::WaterSurface>()->quality(), 1);
    auto* t2 = copy->GetComponent<engine::Terrain>();
    ASSERT_EQ(t2->heightmapResolution(), 3);
    EXPECT_EQ(t2->GetHeights(0, 0, 3, 3), (std::vector<float>{0, 0, 0, 0, 0.1f, 0.2f, 0, 0.3f, 0.4f}));
    EXPECT_THROW(t2->GetHeights(2, 2, 2, 1), std::out_of_range);
    EXPECT_THROW(t2->SetHeights(0, 0, 2, 2, {1.0f}), std::invalid_argument);
    EXPECT_THROW(t2->setHeightmapResolution(-1), std::out_of_range);
}

TEST_F(EngineAdditionsTest, HeightmapFiltersWorkOnTheTerrainHeights) {
    engine::SceneObject* o = engine::SceneObject::Create("T");
    auto* t = o->AddComponent<engine::Terrain>();
    t->setHeightmapResolution(3);
    t->SetHeights(0, 0, 3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    Ostrel::HeightmapFilters::Smooth(*t);
    EXPECT_FLOAT_EQ(t->heights()[4], 0.2f);
    EXPECT_FLOAT_EQ(t->heights()[0], 0.0f) << "border heights stay";
    std::vector<float> h = {1.0f, -1.0f};
    Ostrel::HeightmapFilters::WobbleStuff(h);
    EXPECT_EQ(h, (std::vector<float>{1.0f, 0.0f}));
    Ostrel::HeightmapFilters::Noise(h);
    EXPECT_GE(h[1], 0.0f);
    EXPECT_LE(h[1], 0.01f);
    Ostrel::HeightmapFilters::Flatten(h, 0.5f);
    EXPECT_EQ(h, (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(EngineAdditionsTest, DebugLinesDoNothingAtRunTime) {
    EXPECT_NO_THROW(engine::DebugDraw::DrawLine({0, 0, 0}, {1, 1, 1}));
    EXPECT_NO_THROW(engine::DebugDraw::DrawRay({0, 0, 0}, {1, 0, 0}, engine::Color(1, 0, 0, 1), 2.0f));
}

TEST_F(EngineAdditionsTest, RunTimeTextureAndMaterialCopiesAreEmbeddedWhenSaved) {
    engine::Shader::Register(std::make_shared<engine::Shader>("vkta/Terrain"));
    auto control = std::make_shared<engine::Texture2D>(5, 3, engine::TextureFormat::ARGB32, false);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            control->SetPixel(x, y, engine::Color(x / 4.0f, y / 2.0f, 0.2f, 0.6f));
        }
    }
    control->Apply();
    control->setName("control");
    control->setFilterMode(engine::FilterMode::Point);
    control->setWrapModeU(engine::TextureWrapMode::Clamp);
    control->setWrapModeV(engine::TextureWrapMode::Mirror);
    auto mat = std::make_shared<engine::Material>(engine::Shader::Find("vkta/Terrain"));
    mat->setName("HexTerrain");
    mat->SetTexture("_Control", control);
    mat->SetTextureScale("_Control", engine::Vec2(2, 3));
    mat->SetVector("_PaddingLB", engine::Vec4(1, 2, 3, 4));
    mat->SetFloat("_Strength", 0.25f);
    mat->EnableKeyword("GRID_ON");

    engine::SceneObject* o = engine::SceneObject::Create("Chunk");
    o->AddComponent<engine::MeshRenderer>()->setSharedMaterial(mat);
    engine::SceneObject* copy = RoundTrip(o);
    auto m2 = copy->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    ASSERT_NE(m2, nullptr);
    EXPECT_NE(m2, mat);
    EXPECT_EQ(m2->name(), "HexTerrain");
    EXPECT_EQ(m2->shaderName(), "vkta/Terrain");
    EXPECT_TRUE(m2->IsKeywordEnabled("GRID_ON"));
    EXPECT_EQ(m2->GetVector("_PaddingLB"), engine::Vec4(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(m2->GetFloat("_Strength"), 0.25f);
    EXPECT_EQ(m2->GetTextureScale("_Control"), engine::Vec2(2, 3));
    auto t2 = std::dynamic_pointer_cast<engine::Texture2D>(m2->GetTexture("_Control"));
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->width(), 5);
    EXPECT_EQ(t2->height(), 3);
    EXPECT_EQ(t2->format(), engine::TextureFormat::ARGB32);
    EXPECT_FALSE(t2->mipChain());
    EXPECT_EQ(t2->filterMode(), engine::FilterMode::Point);
    EXPECT_EQ(t2->wrapModeU(), engine::TextureWrapMode::Clamp);
    EXPECT_EQ(t2->wrapModeV(), engine::TextureWrapMode::Mirror);
    EXPECT_EQ(t2->GetPixels32(), control->GetPixels32()) << "8 bits per channel survive exactly";
}

} // namespace
