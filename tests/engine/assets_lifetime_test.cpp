// Shared assets live while someone owns them; weak handles read null after the last owner lets go.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

class AssetsLifetime : public vtest::EngineTest {};

TEST_F(AssetsLifetime, RefReadsNullWhenTheLastOwnerDrops) {
    auto tex = std::make_shared<Texture2D>(4, 4);
    Ref<Texture2D> ref(tex);
    // A handle converted to the base type follows the same object and must go null along with the
    // first.
    Ref<Object> asObject(ref);
    auto sprite = Sprite::Create(tex, Rect(0, 0, 4, 4), Vec2(0.5f, 0.5f));
    // The sprite took shared ownership when it was created, so dropping this pointer does not free
    // the texture.
    tex.reset();
    EXPECT_TRUE(ref); // the sprite still owns it
    EXPECT_EQ(ref->width(), 4);
    sprite.reset();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(asObject);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(AssetsLifetime, MaterialHeldByARendererAndItsTextures) {
    auto tex = std::make_shared<Texture2D>(2, 2);
    Ref<Texture2D> texRef(tex);
    auto mat = std::make_shared<Material>(Shader::Find("HexTerrain"));
    mat->SetTexture("_MainTex", tex);
    // From here on the material alone keeps the texture alive.
    tex.reset();
    Ref<Material> matRef(mat);
    SceneObject* obj = SceneObject::Create("chunk");
    auto* r = obj->AddComponent<Renderer>();
    r->setSharedMaterial(mat);
    // The renderer is now the only owner of the shared material.
    mat.reset();
    EXPECT_TRUE(matRef);

    // Asking for material() gives the renderer a copy of its own and releases the shared material,
    // which had no other owner. The handle is weak, so it does not prolong the copy's life.
    Ref<Material> own(r->material()); // the renderer's copy replaces the shared one
    EXPECT_FALSE(matRef);
    EXPECT_TRUE(own);
    EXPECT_TRUE(texRef); // the copy shares the texture

    // Destroying the object is not enough to free what its renderer owns. The checks hold only
    // after the following frame.
    Engine::DestroyImmediate(obj);
    Step(); // the engine lets go of destroyed objects' memory during the frame
    EXPECT_FALSE(own);
    EXPECT_FALSE(texRef);
}

TEST_F(AssetsLifetime, EveryAssetKindIsFreed) {
    std::vector<Ref<Object>> refs;
    {
        // The vector is the only lasting owner of these assets, and the end of the block frees
        // them all at once.
        std::vector<std::shared_ptr<Object>> owners{
            std::make_shared<Mesh>("m"),
            std::make_shared<Texture2D>(1, 1),
            std::make_shared<Material>(nullptr),
            std::make_shared<TextAsset>("t", "text"),
            std::make_shared<AudioClip>("a", 10, 1, 100),
            std::make_shared<AnimationClip>("c"),
            std::make_shared<AnimatorController>("ac"),
            std::make_shared<Font>("f"),
        };
        for (const auto& o : owners) {
            // The handles live outside the block but own nothing, so they can witness the release.
            refs.emplace_back(o);
            EXPECT_TRUE(refs.back()) << o->typeName();
        }
    }
    for (const auto& r : refs) {
        EXPECT_FALSE(r);
    }
}

TEST_F(AssetsLifetime, TextAssetTextAndBytesAgree) {
    TextAsset t("cfg", std::vector<std::uint8_t>{'a', 0, 'b'});
    // The length is passed explicitly because the text contains a zero byte. Built from the
    // literal alone, the string would stop after "a".
    EXPECT_EQ(t.text(), std::string("a\0b", 3));
    EXPECT_EQ(t.bytes(), (std::vector<std::uint8_t>{'a', 0, 'b'}));
    EXPECT_EQ(t.typeName(), "TextAsset");
}

} // namespace
