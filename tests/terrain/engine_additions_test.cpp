// What the terrain needs of the engine: the quality level, hide flags and the saver, the water
// surface, terrain heights, debug lines, and embedded run-time textures and materials.
#include <gtest/gtest.h>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/AssetResolver.h"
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

// Runs engine features against live objects and checks what comes back, mostly by way of a
// template: a test fills an object tree, saves it, places a copy and compares the copy's
// components with the values it set. The fixture registers the component types after the base
// set-up, since saving and loading look components up by type. Simple cases go through RoundTrip,
// which stays in memory, while the tests of shared assets also pass through the template's text.
// The last test writes that text by hand to reach orders and broken links that the saver itself is
// not used to produce.
class EngineAdditionsTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        engine::RegisterEngineComponentTypes();
        // Terrain is registered by name in addition to the engine's own set, because the height
        // test sends a Terrain component through a template.
        engine::ComponentTypes::Register<engine::Terrain>("Terrain");
    }
    // Saves the object's tree and places a copy.
    engine::SceneObject* RoundTrip(engine::SceneObject* o) {
        // The template is a local of this helper and the original tree is left in place, so a test
        // can hold the original and the copy side by side.
        auto tpl = engine::ObjectTemplate::FromObject(*o);
        return engine::Instantiate(*tpl);
    }
};

TEST_F(EngineAdditionsTest, QualityLevelStartsAtTwoAndResetsWithTheEngine) {
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    engine::QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    // The old engine is destroyed before the new one is built. Assigning the new one directly
    // would construct it while the old one was still alive, and the level would not be read after
    // a clean restart.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
}

TEST_F(EngineAdditionsTest, SaverLeavesOutObjectsHiddenAndNeverSaved) {
    engine::SceneObject* root = engine::SceneObject::Create("Root");
    // Children are attached in the order of the calls, and the checks on the copy rely on that
    // order for index 0 and 1.
    const auto child = [&](const char* name, engine::HideFlags f) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->transform()->SetParent(root->transform(), false);
        o->setHideFlags(f);
        return o;
    };
    child("Shown", engine::HideFlags::None);
    child("Hidden", engine::HideFlags::HideInHierarchy);
    engine::SceneObject* never = child("Never", engine::HideFlags::HideAndDontSave);
    // This object carries no flag of its own. It must disappear because its parent is left out, so
    // the copy's count of 2 also shows that it was not moved up to the root.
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
    // The four values fill a 2 by 2 block starting at column 1, row 1 of a 3 by 3 grid. With a row
    // stride of 3 they land at indices 4, 5, 7 and 8, which is the layout the copy is compared
    // with below.
    t->SetHeights(1, 1, 2, 2, {0.1f, 0.2f, 0.3f, 0.4f});
    engine::SceneObject* copy = RoundTrip(o);
    EXPECT_EQ(copy->GetComponent<engine::WaterSurface>()->quality(), 1);
    auto* t2 = copy->GetComponent<engine::Terrain>();
    ASSERT_EQ(t2->heightmapResolution(), 3);
    EXPECT_EQ(t2->GetHeights(0, 0, 3, 3), (std::vector<float>{0, 0, 0, 0, 0.1f, 0.2f, 0, 0.3f, 0.4f}));
    // One span runs from 2 to 4 and leaves the grid of 3, while the other ends exactly at 3, so a
    // single overrun is enough to be refused.
    EXPECT_THROW(t2->GetHeights(2, 2, 2, 1), std::out_of_range);
    // A 2 by 2 block needs four values. A list of another length is refused as a bad argument, not
    // as a bad range.
    EXPECT_THROW(t2->SetHeights(0, 0, 2, 2, {1.0f}), std::invalid_argument);
    EXPECT_THROW(t2->setHeightmapResolution(-1), std::out_of_range);
}

TEST_F(EngineAdditionsTest, HeightmapFiltersWorkOnTheTerrainHeights) {
    engine::SceneObject* o = engine::SceneObject::Create("T");
    auto* t = o->AddComponent<engine::Terrain>();
    t->setHeightmapResolution(3);
    t->SetHeights(0, 0, 3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    Ostrel::HeightmapFilters::Smooth(*t);
    // The single peak becomes 0.2, which is the mean of the cell and its four direct neighbours:
    // (1 + 0 + 0 + 0 + 0) / 5. Counting the diagonals too would give 1/9.
    EXPECT_FLOAT_EQ(t->heights()[4], 0.2f);
    EXPECT_FLOAT_EQ(t->heights()[0], 0.0f) << "border heights stay";
    // The three filters below run one after another on this same list. The negative height is
    // raised to 0 first, so the bounds checked after Noise measure just what the noise added.
    std::vector<float> h = {1.0f, -1.0f};
    Ostrel::HeightmapFilters::WobbleStuff(h);
    EXPECT_EQ(h, (std::vector<float>{1.0f, 0.0f}));
    Ostrel::HeightmapFilters::Noise(h);
    EXPECT_GE(h[1], 0.0f);
    EXPECT_LE(h[1], 0.01f);
    // Flatten overwrites each height, so the exact result does not depend on the random values
    // left by the step before.
    Ostrel::HeightmapFilters::Flatten(h, 0.5f);
    EXPECT_EQ(h, (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(EngineAdditionsTest, DebugLinesDoNothingAtRunTime) {
    // Only the absence of an exception is checked, once with the short form and once with a colour
    // and a duration given.
    EXPECT_NO_THROW(engine::DebugDraw::DrawLine({0, 0, 0}, {1, 1, 1}));
    EXPECT_NO_THROW(engine::DebugDraw::DrawRay({0, 0, 0}, {1, 0, 0}, engine::Color(1, 0, 0, 1), 2.0f));
}

TEST_F(EngineAdditionsTest, RunTimeTextureAndMaterialCopiesAreEmbeddedWhenSaved) {
    // The shader has to be registered by name before Find can give it to the material, and the
    // saved material is later checked by that same name.
    engine::Shader::Register(std::make_shared<engine::Shader>("vkta/Terrain"));
    // Width and height differ so that a swap of the two while saving or loading would show.
    auto control = std::make_shared<engine::Texture2D>(5, 3, engine::TextureFormat::ARGB32, false);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Red and green vary with x and y, so each pixel is distinct and a flipped or shifted
            // image would fail. Values such as 0.25 have no exact 8-bit form (63.75 of 255), which
            // is why the final comparison uses the stored 8-bit pixels and not these floats.
            control->SetPixel(x, y, engine::Color(x / 4.0f, y / 2.0f, 0.2f, 0.6f));
        }
    }
    control->Apply();
    control->setName("control");
    control->setFilterMode(engine::FilterMode::Point);
    // The two axes get different wrap modes, so storing one for both would be noticed.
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
    // The copy must own a new material built from the embedded data. Getting the same pointer back
    // would mean that the live object had been referenced and the checks below would prove
    // nothing.
    EXPECT_NE(m2, mat);
    EXPECT_EQ(m2->name(), "HexTerrain");
    EXPECT_EQ(m2->shaderName(), "vkta/Terrain");
    EXPECT_TRUE(m2->IsKeywordEnabled("GRID_ON"));
    EXPECT_EQ(m2->GetVector("_PaddingLB"), engine::Vec4(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(m2->GetFloat("_Strength"), 0.25f);
    EXPECT_EQ(m2->GetTextureScale("_Control"), engine::Vec2(2, 3));
    // The material returns its texture as the base type, so the cast also checks that a Texture2D
    // was rebuilt. The assert after it guards the member calls that follow.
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

// The chunk materials of a map all draw with its control texture: a saved map stores the texture
// once, and the loaded copy shares one texture among its materials again.
TEST_F(EngineAdditionsTest, ATextureManyMaterialsDrawWithIsEmbeddedOnceAndLoadsShared) {
    engine::Shader::Register(std::make_shared<engine::Shader>("vkta/Terrain"));
    auto control = std::make_shared<engine::Texture2D>(4, 4, engine::TextureFormat::ARGB32, false);
    control->SetPixel(1, 2, engine::Color(1, 0, 0, 1));
    control->Apply();
    control->setName("control");
    // A second texture, with other size and name, makes the expected image count 2 and lets the
    // test tell "stored once each" from "only one stored".
    auto other = std::make_shared<engine::Texture2D>(2, 2, engine::TextureFormat::ARGB32, false);
    other->setName("fog");
    engine::SceneObject* root = engine::SceneObject::Create("Map");
    // Holds the material of the previous pass, so the last chunk (i == 3) picks up the one made
    // for chunk 2. It is null only during the first pass, which does not read it.
    std::shared_ptr<engine::Material> shared;
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject* chunk = engine::SceneObject::Create("Chunk" + std::to_string(i));
        chunk->transform()->SetParent(root->transform(), false);
        // Chunks 2 and 3 share one material; each other chunk has its own copy.
        auto mat = i == 3 ? shared : std::make_shared<engine::Material>(engine::Shader::Find("vkta/Terrain"));
        mat->SetTexture("_Control", control);
        mat->SetTexture("_HexFogTex", other);
        shared = mat;
        chunk->AddComponent<engine::MeshRenderer>()->setSharedMaterial(mat);
    }
    const auto tpl = engine::ObjectTemplate::FromObject(*root);
    const std::string text = tpl->ToText();
    size_t images = 0;
    // Counts the quoted word in the text, moving one character past each hit. Three materials with
    // two textures each make six references, yet only two images may appear.
    for (size_t at = text.find("\"png\""); at != std::string::npos; at = text.find("\"png\"", at + 1)) {
        ++images;
    }
    EXPECT_EQ(images, 2u) << "each texture's image is stored once";
    // The same objects give the same bytes.
    EXPECT_EQ(engine::ObjectTemplate::FromObject(*root)->ToText(), text);

    engine::SceneObject* copy = engine::Instantiate(*engine::ObjectTemplate::Parse(text));
    ASSERT_EQ(copy->childCount(), 4);
    std::vector<std::shared_ptr<engine::Material>> mats;
    for (int i = 0; i < 4; ++i) {
        mats.push_back(copy->child(i)->GetComponent<engine::MeshRenderer>()->sharedMaterial());
        ASSERT_TRUE(mats.back());
    }
    // The first material's texture serves as the reference that the other materials are compared
    // with by pointer.
    const auto loaded = std::dynamic_pointer_cast<engine::Texture2D>(mats[0]->GetTexture("_Control"));
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded, control);
    EXPECT_EQ(loaded->name(), "control");
    EXPECT_EQ(loaded->GetPixels32(), control->GetPixels32());
    for (const auto& m : mats) {
        EXPECT_EQ(m->GetTexture("_Control"), loaded);
        EXPECT_EQ(m->GetTexture("_HexFogTex"), mats[0]->GetTexture("_HexFogTex"));
    }
    // These three checks repeat the layout of the original: chunks 0, 1 and 2 have separate
    // materials and chunk 3 uses that of chunk 2.
    EXPECT_NE(mats[0], mats[1]);
    EXPECT_NE(mats[1], mats[2]);
    EXPECT_EQ(mats[2], mats[3]) << "a shared material stays shared";
    // Saved again, the copy gives the original's bytes.
    copy->setName("Map");
    // The root's name is part of the text, so it is set to the original one before this
    // comparison.
    EXPECT_EQ(engine::ObjectTemplate::FromObject(*copy)->ToText(), text);

    // Two copies of one template share nothing with each other.
    engine::SceneObject* second = engine::Instantiate(*engine::ObjectTemplate::Parse(text));
    EXPECT_NE(second->child(0)->GetComponent<engine::MeshRenderer>()->sharedMaterial()->GetTexture("_Control"),
              loaded);
}

// Fields load in another order than they were written (transforms first), so a repeat can come
// before the first form; broken repeats load as none with a warning and the rest still loads.
TEST_F(EngineAdditionsTest, RepeatedEmbeddedAssetsResolveInAnyOrderAndRefuseBrokenLinks) {
    engine::Shader::Register(std::make_shared<engine::Shader>("vkta/Terrain"));
    // Takes the embedded image data from a real save, so the hand-written templates below hold an
    // image the loader can read without this test knowing its format.
    const std::string image = [] {
        auto t = std::make_shared<engine::Texture2D>(2, 2, engine::TextureFormat::ARGB32, false);
        engine::SceneObject* o = engine::SceneObject::Create("T");
        auto m = std::make_shared<engine::Material>(engine::Shader::Find("vkta/Terrain"));
        m->SetTexture("_Control", t);
        o->AddComponent<engine::MeshRenderer>()->setSharedMaterial(m);
        // The template is a temporary that ends with this statement. Plain auto makes j a value of
        // its own, so it can still be read after that and after the object is destroyed.
        const auto j = engine::ObjectTemplate::FromObject(*o)->json();
        engine::Engine::DestroyImmediate(o);
        return j["components"][0]["fields"]["materials"][0]["data"]["textures"]["_Control"]["texture"]["data"].dump();
    }();
    const auto renderer = [](const std::string& material) {
        return R"({"name": "C", "components": [{"type": "MeshRenderer", "fields": {"materials": [)" + material +
               "]}}]}";
    };
    // The index is the number by which a repeat elsewhere in the file can name this material.
    // Textures and materials share one numbering.
    const auto material = [](const std::string& texture, int index) {
        return R"({"inline": "Material", "index": )" + std::to_string(index) +
               R"(, "data": {"shader": "vkta/Terrain", "textures": {"_Control": {"texture": )" + texture + "}}}}";
    };
    const std::string first = R"({"inline": "Texture2D", "index": 0, "data": )" + image + "}";
    const auto same = [](const char* kind, int n) {
        return std::string(R"({"inline": ")") + kind + R"(", "same": )" + std::to_string(n) + "}";
    };
    // The first argument becomes child 0 and the second child 1, each a renderer with one
    // material.
    const auto build = [&](const std::string& a, const std::string& b) {
        return engine::Instantiate(*engine::ObjectTemplate::Parse(
            R"({"name": "Root", "children": [)" + renderer(a) + ", " + renderer(b) + "]}"));
    };
    // Gives null both for a missing material and for a missing texture, so it can be asked of an
    // object whose asset failed to load.
    const auto textureOf = [](engine::SceneObject* root, int child) -> std::shared_ptr<engine::Texture> {
        auto m = root->child(child)->GetComponent<engine::MeshRenderer>()->sharedMaterial();
        return m ? m->GetTexture("_Control") : nullptr;
    };

    // The repeat first, the texture's form in the second material.
    engine::SceneObject* ahead = build(material(same("Texture2D", 0), 1), material(first, 2));
    ASSERT_TRUE(textureOf(ahead, 0));
    EXPECT_EQ(textureOf(ahead, 0), textureOf(ahead, 1));

    struct Case {
        const char* what;
        std::string a, b;
        const char* warning;
    };
    // Each case breaks one link. Number 7 does not exist, as the file holds only 0, 1 and 2;
    // number 0 exists but is a texture, not a material; material 1 names itself in its own texture
    // slot; and "1" is a string although a material 1 exists.
    const Case cases[] = {
        {"no such asset in the file", material(first, 1), material(same("Texture2D", 7), 2), "no embedded asset 7"},
        {"a repeat of another kind", material(first, 1), same("Material", 0), "of another kind"},
        {"a form that contains itself", material(same("Material", 1), 1), material(first, 2), "contains itself"},
        {"a repeat that is no number", material(first, 1), R"({"inline": "Material", "same": "1"})",
         "must be an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps a warning from an earlier case from satisfying this
        // one.
        vtest::LogCapture log;
        engine::SceneObject* o = build(c.a, c.b);
        ASSERT_TRUE(o);
        EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, c.warning)) << log.all();
        EXPECT_EQ(o->childCount(), 2);
    }
    // A chain of forms each naming the next one ahead stops at a bounded depth.
    {
        std::string children;
        // Material i names material i + 1 in its texture slot, and only number 40 holds the real
        // texture. Loading the first child would thus follow 39 links, well beyond the limit of
        // 16, while the last child needs no link at all and keeps its texture.
        for (int i = 1; i <= 40; ++i) {
            children += (i > 1 ? ", " : "") + renderer(material(i < 40 ? same("Material", i + 1) : first, i));
        }
        vtest::LogCapture log;
        engine::SceneObject* chain = engine::Instantiate(
            *engine::ObjectTemplate::Parse(R"({"name": "Root", "children": [)" + children + "]}"));
        ASSERT_TRUE(chain);
        EXPECT_EQ(chain->childCount(), 40);
        EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "nested deeper than 16")) << log.all();
        EXPECT_TRUE(textureOf(chain, 39)) << "the chain's own end still loads";
    }
    // Outside a stored file a repeat has nothing to refer to.
    EXPECT_THROW(engine::AssetResolver::LoadInline(nlohmann::ordered_json::parse(same("Texture2D", 0))),
                 std::runtime_error);
}

} // namespace
