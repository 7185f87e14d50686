// Materials, the shader registry and renderers' copy-on-first-use of their materials.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/SceneObject.h"
#include "engine/math_printers.h"
#include "engine/render/Renderer.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Follows a material from its shader to the renderer that draws with it. Shader::Find supplies the
// shader, the material takes defaults such as the render queue from it and stores its own
// properties and keywords on top, and a renderer swaps a shared material for a private copy when
// material() or materials() is called. The shader registry and the global keywords are static and
// are emptied when an engine ends, so a test can count on a name being unknown until it asks for
// it.
class AssetsMaterial : public vtest::EngineTest {};

TEST_F(AssetsMaterial, ShaderFindRegistersNamesOnDemand) {
    // This has to come before Find, which registers an unknown name as a side effect.
    EXPECT_FALSE(Shader::IsRegistered("HexTerrain"));
    auto s = Shader::Find("HexTerrain");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name(), "HexTerrain");
    EXPECT_TRUE(Shader::IsRegistered("HexTerrain"));
    EXPECT_EQ(Shader::Find("HexTerrain"), s); // the same object every time
    EXPECT_EQ(Shader::Find(""), nullptr);
    EXPECT_EQ(s->renderQueue(), Shader::kQueueGeometry);
    // The queue of a shader made on demand depends on its name: this one lands in the transparent
    // queue, while HexTerrain above got the geometry queue.
    EXPECT_EQ(Shader::Find("UI/Default")->renderQueue(), Shader::kQueueTransparent);

    // A shader brought by content replaces the made-up one of the same name.
    auto content = std::make_shared<Shader>("Hidden/Invert", 3100);
    Shader::Register(content);
    EXPECT_EQ(Shader::Find("Hidden/Invert"), content);
    // Ids are compared with each other and not with fixed numbers; what counts is that one name
    // keeps one id and two names never share it.
    EXPECT_EQ(Shader::PropertyToID("_MainTex"), Shader::PropertyToID("_MainTex"));
    EXPECT_NE(Shader::PropertyToID("_MainTex"), Shader::PropertyToID("_Color"));
}

TEST_F(AssetsMaterial, GlobalKeywordsAreClearedWithTheEngine) {
    Shader::EnableKeyword("GRID_ON");
    EXPECT_TRUE(Shader::IsKeywordEnabled("GRID_ON"));
    // Puts a name in the registry so that the reset has something to remove. The check afterwards
    // uses IsRegistered, as Find would simply create the shader again.
    Shader::Find("Kept");
    engine_.reset(); // an engine's shutdown runs the reset hooks
    EXPECT_FALSE(Shader::IsKeywordEnabled("GRID_ON"));
    EXPECT_FALSE(Shader::IsRegistered("Kept"));
    // Puts a live engine back into the fixture before the test ends.
    engine_ = std::make_unique<Engine>();
}

TEST_F(AssetsMaterial, PropertiesDefaultsAndSharedStorage) {
    Material m(Shader::Find("HexTerrain"));
    EXPECT_EQ(m.GetTexture("_Splat1"), nullptr);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(1, 1));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0, 0));
    EXPECT_EQ(m.GetFloat("_Strength"), 0.0f);
    // The reads above returned fallback values without creating the property.
    EXPECT_FALSE(m.HasProperty("_Strength"));

    // Ints and floats share one stored value, so either getter sees what the other setter wrote.
    // Reading as int cuts toward zero: -2.7 gives -2, where rounding down would give -3.
    m.SetInt("_Mode", 3);
    EXPECT_EQ(m.GetFloat("_Mode"), 3.0f);
    m.SetFloat("_Mode", -2.7f);
    EXPECT_EQ(m.GetInt("_Mode"), -2);
    // Colours and vectors share storage too, with r, g, b, a read back as x, y, z, w.
    m.SetColor("_GlowColor", Color(1, 0.5f, 0, 1));
    EXPECT_EQ(m.GetVector("_GlowColor"), Vec4(1, 0.5f, 0, 1));
    EXPECT_TRUE(m.HasProperty("_GlowColor"));

    m.setMainTextureScale(Vec2(2, 1)); // a scale without a texture is kept
    EXPECT_EQ(m.mainTexture(), nullptr);
    EXPECT_EQ(m.mainTextureScale(), Vec2(2, 1));
    // Until a queue is set on the material, it reports the one of its shader.
    EXPECT_EQ(m.renderQueue(), Shader::kQueueGeometry);
    m.setRenderQueue(2500);
    EXPECT_EQ(m.renderQueue(), 2500);
}

TEST_F(AssetsMaterial, CopiesAreIndependent) {
    auto tex = std::make_shared<Texture2D>(2, 2);
    auto original = std::make_shared<Material>(Shader::Find("HexTerrain"));
    original->setName("HexTerrain");
    original->SetTexture("_Cliff", tex);
    original->SetFloat("_Strength", 1.0f);
    original->EnableKeyword("GRID_ON");
    original->setRenderQueue(2100);

    // The copy shares the shader and texture pointers but has its own property values, keywords,
    // queue and instance id.
    auto copy = std::make_shared<Material>(*original);
    EXPECT_NE(copy->instanceId(), original->instanceId());
    EXPECT_EQ(copy->name(), "HexTerrain");
    EXPECT_EQ(copy->shader(), original->shader());
    EXPECT_EQ(copy->GetTexture("_Cliff"), tex);
    EXPECT_TRUE(copy->IsKeywordEnabled("GRID_ON"));
    EXPECT_EQ(copy->renderQueue(), 2100);

    copy->SetFloat("_Strength", 5.0f);
    copy->DisableKeyword("GRID_ON");
    copy->EnableKeyword("ADVANCE_BLEND");
    // The scale and the texture of one property are changed separately on the copy, and the
    // original must keep both.
    copy->SetTextureScale("_Cliff", Vec2(3, 3));
    copy->SetTexture("_Cliff", nullptr);
    EXPECT_EQ(original->GetFloat("_Strength"), 1.0f);
    EXPECT_TRUE(original->IsKeywordEnabled("GRID_ON"));
    EXPECT_FALSE(original->IsKeywordEnabled("ADVANCE_BLEND"));
    EXPECT_EQ(original->GetTextureScale("_Cliff"), Vec2(1, 1));
    EXPECT_EQ(original->GetTexture("_Cliff"), tex);
}

TEST_F(AssetsMaterial, KeywordsAreASetInFirstEnabledOrder) {
    Material m(nullptr);
    m.EnableKeyword("B");
    m.EnableKeyword("A");
    // Enabling B a second time neither adds it again nor moves it, so the order stays B, A.
    m.EnableKeyword("B");
    EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"B", "A"}));
    m.DisableKeyword("C"); // not enabled: nothing happens
    m.DisableKeyword("B");
    EXPECT_FALSE(m.IsKeywordEnabled("B"));
    EXPECT_TRUE(m.IsKeywordEnabled("A"));
    // The whole list is replaced, so A is gone afterwards, and the repeated X is kept once at its
    // first place.
    m.SetShaderKeywords({"X", "", "X", "Y"});
    EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"X", "Y"}));
    EXPECT_FALSE(Shader::IsKeywordEnabled("X")); // material keywords are not global
}

TEST_F(AssetsMaterial, RendererCopiesItsSharedMaterialOnFirstUse) {
    auto shared = std::make_shared<Material>(Shader::Find("HexTerrain"));
    shared->setName("HexTerrain");
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    auto* ra = a->AddComponent<Renderer>();
    auto* rb = b->AddComponent<Renderer>();
    ra->setSharedMaterial(shared);
    rb->setSharedMaterial(shared);

    // material() makes the copy and puts it in the renderer's slot, which is why sharedMaterial()
    // returns the copy from then on.
    auto own = ra->material();
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "HexTerrain (Instance)");
    EXPECT_EQ(ra->material(), own);       // made once
    EXPECT_EQ(ra->sharedMaterial(), own); // and now the one it draws with
    own->SetFloat("_Strength", 2.0f);
    // The write went to the copy, so the shared material still reads the fallback 0, and the other
    // renderer still points at it.
    EXPECT_EQ(shared->GetFloat("_Strength"), 0.0f);
    EXPECT_EQ(rb->sharedMaterial(), shared);

    // Assigning takes the material as it is; the next material() copies again.
    ra->setSharedMaterial(shared);
    EXPECT_EQ(ra->sharedMaterial(), shared);
    EXPECT_NE(ra->material(), shared);

    // Without a material there is nothing to copy, so material() returns null and adds none. The
    // lightmap defaults are index -1, scale 1 and offset 0.
    Renderer* none = SceneObject::Create("c")->AddComponent<Renderer>();
    EXPECT_EQ(none->material(), nullptr);
    EXPECT_EQ(none->lightmapIndex(), -1);
    EXPECT_EQ(none->lightmapScaleOffset(), Vec4(1, 1, 0, 0));
}

TEST_F(AssetsMaterial, RendererMaterialsCopiesEverySlotOnce) {
    auto m0 = std::make_shared<Material>(nullptr);
    auto m1 = std::make_shared<Material>(nullptr);
    auto* r = SceneObject::Create("r")->AddComponent<Renderer>();
    r->setSharedMaterials({m0, m1, nullptr});
    auto own = r->materials();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_NE(own[0], m0);
    EXPECT_NE(own[1], m1);
    // An empty slot stays empty and keeps its place, so slot numbers match before and after
    // copying.
    EXPECT_EQ(own[2], nullptr);
    // Comparing the vectors compares pointers: a second call must return the same copies, not new
    // ones.
    EXPECT_EQ(r->materials(), own);
    EXPECT_EQ(r->material(), own[0]);
}

} // namespace
