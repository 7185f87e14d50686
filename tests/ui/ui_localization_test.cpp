// Localisation components over variant bundles made by the test: "fonts" and "ui-loc" in the
// variants ja_jp and zh_tw, each variant's assets told apart by their numbers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bundles/bundle_fixtures.h"
#include "content/TextManager.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTypes.h"
#include "script/LuaHelper.h"
#include "ui/LocalizationAnimator.h"
#include "ui/LocalizationFont.h"
#include "ui/LocalizationImage.h"
#include "ui/LocalizationText.h"
#include "ui/UiWidgetTypes.h"

using namespace engine;

namespace {

// The number that tells a variant's assets apart.
int Mark(const std::string& variant) { return variant == "ja_jp" ? 50 : 60; }

// The pixels per unit are the sole difference between the variants' sprites. A test reads them
// back to see which sprite was assigned: 50 for ja_jp, 60 for zh_tw, 100 for local art.
std::string SpriteJson(const std::string& variant) {
    return R"({"texture": "img", "rect": [0, 0, 2, 2], "pivot": [0.5, 0.5], "pixelsPerUnit": )" +
           std::to_string(Mark(variant)) + "}";
}

// Each variant gets the same two bundles with the same asset names inside, the variant being the
// suffix of the bundle name, as in "ui-loc.ja_jp". Components name just "ui-loc", and the active
// key decides which one answers.
std::vector<btest::Bundle> VariantBundles() {
    std::vector<btest::Bundle> bundles;
    for (const std::string v : {"ja_jp", "zh_tw"}) {
        bundles.push_back({"fonts." + v, {}, {{"Main", "Font", btest::FontJson(Mark(v))}}});
        // The names matter: "btn_pressed" and "tog_check" match the names of the local sprites
        // they replace. "Hero" stands for both a material and a controller, which the asset type
        // keeps apart. The controller's default state is named after the variant, so it serves as
        // the mark there.
        bundles.push_back({"ui-loc." + v,
                           {},
                           {{"img", "Texture2D", btest::Png()},
                            {"bg", "Sprite", SpriteJson(v)},
                            {"btn_pressed", "Sprite", SpriteJson(v)},
                            {"tog_check", "Sprite", SpriteJson(v)},
                            {"Hero", "Material",
                             R"({"shader": "Standard", "floats": {"_Mark": )" + std::to_string(Mark(v)) + "}}"},
                            {"run", "AnimationClip", R"({"length": 1})"},
                            {"Hero", "AnimatorController",
                             R"({"states": [{"name": ")" + v + R"(", "motion": "run"}], "defaultState": ")" + v +
                                 R"("})"}}});
    }
    return bundles;
}

// SetUp registers the component types, clears the variant state and writes the bundles; a test
// then calls UseKey and builds its objects. That order matters, because the manager loads its
// manifest from the written bundles and the components look at the key when their object becomes
// active.
class LocalizationTest : public vtest::EngineTest {
public:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        UiTypes::Register();
        UiWidgetTypes::Register();
        Brimwork::RegisterBundlesTypes();
        SDKManager::RES_KEY = "";
        // The active variants are static state, so a choice made by an earlier test would
        // otherwise carry over into this one.
        Brimwork::ResourceManager::SetActiveVariants({});
        SceneObject::Create("GameManager");
        btest::WriteBundles(VariantBundles());
        // One entry in gettext form that maps the Chinese word used as the label text below to
        // "Hero".
        TextManager::LoadTable("msgid \"\xe8\x8b\xb1\xe9\x9b\x84\"\nmsgstr \"Hero\"\n\n");
    }
    void TearDown() override {
        // RES_KEY is static and outlives the fixture, so it is reset for the tests that follow.
        SDKManager::RES_KEY = "";
        vtest::EngineTest::TearDown();
    }
    // Sets the key before fetching the manager, then steps the engine until the manifest has
    // loaded, since loading takes frames. Call it before activating localised objects. A failed
    // ASSERT leaves this helper, not the test that called it.
    void UseKey(const std::string& key) {
        SDKManager::RES_KEY = key;
        Brimwork::ResourceManager* mgr = Brimwork::LuaHelper::GetResManager();
        ASSERT_NE(mgr, nullptr);
        ASSERT_TRUE(StepUntil([&] { return mgr->manifest() != nullptr; }));
    }
    static std::shared_ptr<Sprite> LocalSprite(const std::string& name) {
        auto s = Sprite::Create(std::make_shared<Texture2D>(2, 2), engine::Rect(0, 0, 2, 2), Vec2(0.5f, 0.5f), 100);
        // The name is what ties a local sprite to its counterpart in the bundle when the component
        // has no spriteName for it.
        s->setName(name);
        return s;
    }
};

// Every component under each key (one engine per key: the manager keeps the variant it loaded);
// the local art has 100 pixels per unit and a 30-point font.
class LocalizationKeyTest : public LocalizationTest, public ::testing::WithParamInterface<const char*> {};

// Each block follows the same steps: create the object, switch it off, add and fill the
// components, switch it on. Activation is the moment the localisation components do their work, so
// abName and the other fields must be set before it.
TEST_P(LocalizationKeyTest, ComponentsFollowTheKey) {
    {
        const std::string key = GetParam();
        UseKey(key);
        // There are no bundles for zh_cn, so under that key the local art has to stay in place.
        const bool swaps = key != "zh_cn";
        const float expectPpu = swaps ? static_cast<float>(Mark(key)) : 100.0f;

        SceneObject* label = SceneObject::Create("Label");
        label->SetActive(false);
        Text* text = label->AddComponent<Text>();
        text->setText("\xe8\x8b\xb1\xe9\x9b\x84");
        // Named "Main" like the font asset in the "fonts" bundles; the size 30 differs from both
        // marks, so it identifies the local font.
        auto local = std::make_shared<Font>("Main", 30);
        text->setFont(local);
        label->AddComponent<Ostrel::LocalizationText>();
        label->AddComponent<Ostrel::LocalizationFont>();
        label->SetActive(true);
        // The translation does not depend on the bundles, so it is expected under all three keys.
        EXPECT_EQ(text->text(), "Hero");
        EXPECT_EQ(text->font()->fontSize(), swaps ? Mark(key) : 30);

        SceneObject* art = SceneObject::Create("Art");
        art->SetActive(false);
        Image* image = art->AddComponent<Image>();
        image->setSprite(LocalSprite("old"));
        Button* button = art->AddComponent<Button>();
        button->spriteState.pressedSprite = LocalSprite("btn_pressed");
        auto* loc = art->AddComponent<Ostrel::LocalizationImage>();
        loc->abName = "ui-loc";
        // The image's own sprite is called "old", which no bundle contains, so its replacement is
        // found through spriteName. The pressed sprite is found by its own name.
        loc->spriteName = "bg";
        art->SetActive(true);
        EXPECT_FLOAT_EQ(image->sprite()->pixelsPerUnit(), expectPpu);
        EXPECT_FLOAT_EQ(button->spriteState.pressedSprite->pixelsPerUnit(), expectPpu);
        EXPECT_FALSE(button->spriteState.highlightedSprite); // unset stays unset

        SceneObject* tab = SceneObject::Create("Tab");
        tab->SetActive(false);
        SceneObject* check = SceneObject::Create("Check");
        check->transform()->SetParent(tab->transform());
        Image* checkImage = check->AddComponent<Image>();
        checkImage->setSprite(LocalSprite("tog_check"));
        Toggle* toggle = tab->AddComponent<Toggle>();
        toggle->setGraphic(checkImage);
        toggle->spriteState.disabledSprite = LocalSprite("btn_pressed");
        // No spriteName here: the check mark and the disabled sprite are both replaced by their
        // own names. The check mark sits on a child object and is reached through the toggle's
        // graphic.
        auto* tabLoc = tab->AddComponent<Ostrel::LocalizationImage>();
        tabLoc->abName = "ui-loc";
        tab->SetActive(true);
        EXPECT_FLOAT_EQ(checkImage->sprite()->pixelsPerUnit(), expectPpu);
        EXPECT_FLOAT_EQ(toggle->spriteState.disabledSprite->pixelsPerUnit(), expectPpu);

        SceneObject* hero = SceneObject::Create("Hero");
        hero->SetActive(false);
        auto* skinned = hero->AddComponent<SkinnedMeshRenderer>();
        auto heroMat = std::make_shared<Material>(Shader::Find("Standard"));
        // The material name is the key for the lookup in the bundle, as sprite names are above.
        heroMat->setName("Hero");
        skinned->setSharedMaterial(heroMat);
        auto* animator = hero->AddComponent<Animator>();
        auto localCtl = std::make_shared<AnimatorController>();
        animator->setRuntimeAnimatorController(localCtl);
        auto* heroLoc = hero->AddComponent<Ostrel::LocalizationImage>();
        heroLoc->abName = "ui-loc";
        auto* anim = hero->AddComponent<Ostrel::LocalizationAnimator>();
        anim->abName = "ui-loc";
        anim->animatorName = "Hero";
        hero->SetActive(true);
        if (swaps) {
            EXPECT_FLOAT_EQ(skinned->sharedMaterial()->GetFloat("_Mark"), static_cast<float>(Mark(key)));
            // An ASSERT, because the next line reads through the pointer and would crash on null.
            ASSERT_TRUE(animator->runtimeAnimatorController());
            EXPECT_EQ(animator->runtimeAnimatorController()->defaultState(), key);
        } else {
            // Compares pointers, not contents: without a swap the very same objects must still be
            // assigned.
            EXPECT_EQ(skinned->sharedMaterial(), heroMat);
            EXPECT_EQ(animator->runtimeAnimatorController(), localCtl);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, LocalizationKeyTest, ::testing::Values("zh_cn", "ja_jp", "zh_tw"));

TEST_F(LocalizationTest, TextCasesAndALaterKeyChange) {
    UseKey("ja_jp");
    // An empty text stays empty, and a text without an entry in the table is shown as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"\xe8\x8b\xb1\xe9\x9b\x84", "Hero"},
        {"untranslated", "untranslated"},
    };
    for (const auto& [in, out] : cases) {
        SceneObject* o = SceneObject::Create("T");
        o->SetActive(false);
        o->AddComponent<Text>()->setText(in);
        o->AddComponent<Ostrel::LocalizationText>();
        o->SetActive(true);
        EXPECT_EQ(o->GetComponent<Text>()->text(), out);
    }
    // Objects made before a key change keep what they got.
    SceneObject* label = SceneObject::Create("Label");
    label->SetActive(false);
    Text* text = label->AddComponent<Text>();
    text->setFont(std::make_shared<Font>("Main", 30));
    label->AddComponent<Ostrel::LocalizationFont>();
    label->SetActive(true);
    EXPECT_EQ(text->font()->fontSize(), Mark("ja_jp"));
    SDKManager::RES_KEY = "zh_cn";
    // Gives the components frames in which they could react to the new key; the font from ja_jp
    // must still be there afterwards.
    Steps(2);
    EXPECT_EQ(text->font()->fontSize(), Mark("ja_jp"));
}

TEST_F(LocalizationTest, FailuresAtCreation) {
    for (const std::string key : {"zh_cn", "ja_jp", "zh_tw"}) {
        SCOPED_TRACE(key);
        UseKey(key);
        // Created anew in each pass, so a message logged under the previous key cannot satisfy the
        // checks of this one.
        vtest::LogCapture log;
        // A toggle whose graphic is a text.
        SceneObject* tab = SceneObject::Create("Tab");
        tab->SetActive(false);
        Toggle* toggle = tab->AddComponent<Toggle>();
        SceneObject* label = SceneObject::Create("Label");
        label->transform()->SetParent(tab->transform());
        toggle->setGraphic(label->AddComponent<Text>());
        tab->AddComponent<Ostrel::LocalizationImage>()->abName = "ui-loc";
        tab->SetActive(true);
        EXPECT_TRUE(log.contains("is not an image"));
        // No text element.
        SceneObject* bare = SceneObject::Create("Bare");
        // The object is already active, so the component runs as soon as it is added and the
        // message is there for the next line.
        bare->AddComponent<Ostrel::LocalizationText>();
        EXPECT_TRUE(log.contains("has no text element"));
    }
}

TEST_F(LocalizationTest, AMissingAssetIsAssignedAsTheManagerGivesIt) {
    UseKey("ja_jp");
    vtest::LogCapture log;
    SceneObject* art = SceneObject::Create("Art");
    art->SetActive(false);
    Image* image = art->AddComponent<Image>();
    image->setSprite(LocalSprite("old"));
    auto* loc = art->AddComponent<Ostrel::LocalizationImage>();
    loc->abName = "ui-loc";
    // No bundle has a sprite of this name. The result replaces "old" all the same, so the image
    // ends up without a sprite instead of keeping its local one.
    loc->spriteName = "absent";
    art->SetActive(true);
    EXPECT_FALSE(image->sprite());
}

} // namespace
