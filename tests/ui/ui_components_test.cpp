// The small components: toggle looks, the underlined link button, polygon hit areas, the image
// material drivers, the material holder and the bounds fix.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimationCurve.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/tween/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiCamera.h"
#include "engine/ui/UiTypes.h"
#include "support/TestSupport.h"
#include "ui/Blur.h"
#include "ui/CustomButtonArea.h"
#include "ui/CutoffMask.h"
#include "ui/DisableCull.h"
#include "ui/HSB.h"
#include "ui/LinkButton.h"
#include "ui/ToggleState.h"
#include "ui/UiWidgetTypes.h"

using namespace engine;

namespace {

// Builds small scene objects in code, attaches one component under test and checks what it did to
// its neighbours: child looks, texts, materials, mesh bounds. The moment of the effect differs:
// ToggleState and HSB act as soon as they are added, LinkButton does its work during the next
// Step(), and DisableCull is exercised by switching it off and on. The fixture registers the
// engine and widget types before each test, and the toggle tests share a helper that builds the
// child objects ToggleState expects.
class UiComponentsTest : public vtest::EngineTest {
public:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        engine::UiTypes::Register(); // copies carry only registered component types
        UiWidgetTypes::Register();
    }
    // A toggle with the two looks, each holding a title text.
    SceneObject* MakeToggle(bool on, Text** offTitle = nullptr, Text** onTitle = nullptr) {
        SceneObject* o = SceneObject::Create("Tab");
        // Set before a ToggleState is added, so that component finds the toggle already in its
        // starting state.
        o->AddComponent<Toggle>()->setIsOn(on);
        for (const char* name : {"Pagesign1", "Pagesign2"}) {
            SceneObject* look = SceneObject::Create(name);
            look->transform()->SetParent(o->transform());
            SceneObject* title = SceneObject::Create("Title");
            title->transform()->SetParent(look->transform());
            Text* t = title->AddComponent<Text>();
            // Pagesign1 is the look for "on" and Pagesign2 the look for "off", the reverse of the
            // parameter order. Either output may be left null.
            Text** out = std::string(name) == "Pagesign1" ? onTitle : offTitle;
            if (out != nullptr) {
                *out = t;
            }
        }
        return o;
    }
    // The name must exist under the tab, because the result of Find is used unchecked. Hidden
    // children are found too, which the tests rely on.
    static SceneObject* Look(SceneObject* tab, const char* name) {
        return tab->transform()->Find(name)->sceneObject();
    }
};

TEST_F(UiComponentsTest, ToggleStateFollowsTheToggle) {
    SceneObject* tab = MakeToggle(true);
    ToggleState* state = tab->AddComponent<ToggleState>();
    // No Step() is needed: the looks already match the toggle when AddComponent returns.
    EXPECT_TRUE(Look(tab, "Pagesign1")->activeSelf());
    EXPECT_FALSE(Look(tab, "Pagesign2")->activeSelf());

    // Highlighting swaps the looks only; the toggle itself stays on. The two can therefore
    // disagree until the toggle next changes.
    state->OnHighLight(false);
    EXPECT_FALSE(Look(tab, "Pagesign1")->activeSelf());
    EXPECT_TRUE(Look(tab, "Pagesign2")->activeSelf());
    EXPECT_TRUE(tab->GetComponent<Toggle>()->isOn());

    // The toggle is still on at this point, so it is first switched off to make the second call a
    // real change that brings the "on" look back.
    tab->GetComponent<Toggle>()->setIsOn(false);
    tab->GetComponent<Toggle>()->setIsOn(true);
    EXPECT_TRUE(Look(tab, "Pagesign1")->activeSelf());

    // Destroyed, it no longer listens.
    Engine::DestroyImmediate(state);
    tab->GetComponent<Toggle>()->setIsOn(false);
    // The toggle is now off, so a listener still attached would have hidden this look.
    EXPECT_TRUE(Look(tab, "Pagesign1")->activeSelf());
}

TEST_F(UiComponentsTest, ToggleStateRenamesBothLooksAndNeedsItsParts) {
    Text* offTitle = nullptr;
    Text* onTitle = nullptr;
    SceneObject* tab = MakeToggle(true, &offTitle, &onTitle);
    ToggleState* state = tab->AddComponent<ToggleState>();
    state->RenameTitle("Heroes");
    EXPECT_EQ(onTitle->text(), "Heroes");
    EXPECT_EQ(offTitle->text(), "Heroes"); // under the hidden look

    // Created before the components are added, because the message about the missing look is
    // logged while ToggleState is being attached.
    vtest::LogCapture log;
    SceneObject* bare = SceneObject::Create("Bare");
    bare->AddComponent<Toggle>();
    bare->AddComponent<ToggleState>();
    EXPECT_TRUE(log.contains("Pagesign2"));
}

struct LinkCase {
    const char* name;
    // The expected count is the letter's advance divided by the underscore's, rounded with halves
    // going to the even number, and at least 1. So 7 / 2 = 3.5 gives 4, 5 / 2 = 2.5 gives 2, and 1
    // / 4 = 0.25 rounds to 0 and is raised to 1. An advance of 0 must not be divided by and also
    // gives 1.
    int underscoreAdvance;
    int letterAdvance; // the text is one letter "a"
    int expectedCount;
};

TEST_F(UiComponentsTest, LinkButtonUnderlinesItsText) {
    const LinkCase cases[] = {
        {"3.5 rounds to 4", 2, 7, 4},
        {"2.5 rounds to 2", 2, 5, 2},
        {"a zero-width underscore keeps one", 0, 5, 1},
        {"a narrower text keeps one", 4, 1, 1},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own font holding just the two glyphs it needs, so the widths come
        // from the table and not from a real typeface.
        auto font = std::make_shared<Font>("Table");
        for (auto [cp, adv] : {std::pair<char32_t, int>{U'_', c.underscoreAdvance}, {U'a', c.letterAdvance}}) {
            CharacterInfo ci;
            ci.index = cp;
            ci.advance = adv;
            // Glyph extent and advance are equal, so measuring by either gives the same width.
            ci.maxX = adv;
            ci.maxY = 10;
            font->SetCharacter(ci);
        }
        font->SetLineHeight(12);
        // A fresh capture for each case: two neighbouring cases share the underscore width 2, and
        // an older message would otherwise satisfy the check.
        vtest::LogCapture log;
        SceneObject* holder = SceneObject::Create("Link");
        SceneObject* label = SceneObject::Create("Label");
        label->transform()->SetParent(holder->transform());
        Text* text = label->AddComponent<Text>();
        text->setFont(font);
        text->setText("a");
        // The component sits on the holder while the text is on its child. The underline and the
        // button are both expected on that child.
        holder->AddComponent<LinkButton>();
        Step();
        Transform* underline = label->transform()->Find("Underline");
        ASSERT_NE(underline, nullptr);
        EXPECT_EQ(underline->sceneObject()->GetComponent<Text>()->text(), std::string(c.expectedCount, '_'));
        // Find returns a plain Transform, so the cast also checks that the underline was created
        // with a RectTransform.
        auto* rt = dynamic_cast<RectTransform*>(underline);
        ASSERT_NE(rt, nullptr);
        // Anchors from (0, 0) to (1, 1) with no size difference stretch the underline over the
        // whole label, so it follows the label's size.
        EXPECT_EQ(rt->anchorMin(), Vec2(0, 0));
        EXPECT_EQ(rt->anchorMax(), Vec2(1, 1));
        EXPECT_EQ(rt->sizeDelta(), Vec2(0, 0));
        EXPECT_NE(label->GetComponent<Button>(), nullptr);
        EXPECT_TRUE(log.contains("CreateLink underline width " + std::to_string(c.underscoreAdvance)));
        EXPECT_TRUE(log.contains("CreateLink text width " + std::to_string(c.letterAdvance)));
    }
}

TEST_F(UiComponentsTest, LinkButtonLeavesAnExistingButton) {
    SceneObject* holder = SceneObject::Create("Link");
    SceneObject* label = SceneObject::Create("Label");
    label->transform()->SetParent(holder->transform());
    label->AddComponent<Text>()->setText("a");
    // A button already on the label makes LinkButton leave it alone, so no underline appears.
    label->AddComponent<Button>();
    holder->AddComponent<LinkButton>();
    Step();
    EXPECT_EQ(label->transform()->Find("Underline"), nullptr);
    // No child with a text: nothing either.
    SceneObject* empty = SceneObject::Create("Empty");
    empty->AddComponent<LinkButton>();
    // Starts before Step(), where LinkButton does its work, so an error about the missing text
    // would be caught.
    vtest::LogCapture log;
    Step();
    EXPECT_TRUE(log.texts(LogLevel::Error).empty());
}

// An orthographic camera at half a world unit per pixel, looking along +z.
class HalfScaleCamera : public UiCamera {
public:
    // The two methods are inverses in x and y: world (10, 10) is pixel (20, 20), and that pixel's
    // ray starts at (10, 10, -10). Adding 10 to z gives the depth in front of that starting plane.
    Vec3 WorldToScreenPoint(const Vec3& w) const override { return Vec3(w.x * 2, w.y * 2, w.z + 10); }
    Ray ScreenPointToRay(const Vec2& s) const override { return Ray(Vec3(s.x / 2, s.y / 2, -10), Vec3(0, 0, 1)); }
};

TEST_F(UiComponentsTest, CustomButtonAreaHitsInsideThePolygonOnly) {
    SceneObject* o = SceneObject::Create("Area");
    CustomButtonArea* area = o->AddComponent<CustomButtonArea>();
    area->rectTransform()->setSizeDelta(Vec2(200, 200));
    // The slanted edge runs from (50, 0) to (0, 50), so a point in the positive quarter is inside
    // when x + y is below 50: (10, 10) gives 20 and hits, (40, 40) gives 80 and misses.
    o->AddComponent<PolygonCollider2D>()->setPoints({{0, 0}, {50, 0}, {0, 50}});
    // Overlay: screen pixels are world units.
    EXPECT_TRUE(area->IsRaycastLocationValid(Vec2(10, 10), nullptr));
    EXPECT_FALSE(area->IsRaycastLocationValid(Vec2(40, 40), nullptr));
    // Through a camera.
    HalfScaleCamera cam;
    // Pixels are halved on the way to the world, so these are the same two points as above: (20,
    // 20) becomes (10, 10) and (80, 80) becomes (40, 40).
    EXPECT_TRUE(area->IsRaycastLocationValid(Vec2(20, 20), &cam));
    EXPECT_FALSE(area->IsRaycastLocationValid(Vec2(80, 80), &cam));

    SceneObject* bare = SceneObject::Create("Bare");
    CustomButtonArea* noCollider = bare->AddComponent<CustomButtonArea>();
    // A missing polygon is an error here, not a miss: the call throws where it could have returned
    // false.
    EXPECT_THROW(noCollider->IsRaycastLocationValid(Vec2(0, 0), nullptr), std::runtime_error);
}

TEST_F(UiComponentsTest, CutoffMaskAnimatedByAClipKeepsOthersUnchanged) {
    // Both images start on this one material. The mask must animate a material of its own, or the
    // second image would fade as well.
    auto shared = std::make_shared<Material>(Shader::Find("UI/Default"));
    SceneObject* a = SceneObject::Create("A");
    a->AddComponent<Image>()->setMaterial(shared);
    CutoffMask* mask = a->AddComponent<CutoffMask>();
    SceneObject* b = SceneObject::Create("B");
    b->AddComponent<Image>()->setMaterial(shared);

    auto clip = std::make_shared<AnimationClip>("fade");
    // The value falls from 1 at time 0 to 0 at time 1, so steps of 0.1 should give about 0.9, 0.8
    // and so on.
    clip->SetCurve("", "CutoffMask", "cutoff", AnimationCurve::Linear(0, 1, 1, 0));
    Animation* anim = a->AddComponent<Animation>();
    // With automatic play off, the clip starts at the explicit Play below.
    anim->playAutomatically = false;
    anim->AddClip(clip, "fade");
    anim->Play("fade");
    // Above the curve's highest value, so the first comparison passes for whatever the curve
    // yields.
    float last = 2.0f;
    for (int i = 0; i < 10; ++i) {
        Step(0.1f);
        ASSERT_TRUE(mask->m);
        const float now = mask->m->GetFloat("_Cutoff");
        EXPECT_LT(now, last) << i;
        last = now;
    }
    EXPECT_NE(a->GetComponent<Image>()->material(), shared);
    EXPECT_EQ(b->GetComponent<Image>()->material(), shared);
    // The shared material must not even gain the property, which shows the writes went to the
    // copy.
    EXPECT_FALSE(shared->HasProperty("_Cutoff"));
}

TEST_F(UiComponentsTest, HsbColourOnEnableAndBlurNeverApplied) {
    SceneObject* o = SceneObject::Create("Hsb");
    o->AddComponent<Image>();
    HSB* hsb = o->AddComponent<HSB>();
    ASSERT_TRUE(hsb->m);
    EXPECT_EQ(hsb->m->shader()->name(), "UI/HSB");
    // The result tells whether the property name is known. The misspelt name is refused, so a clip
    // with a wrong binding can be noticed.
    EXPECT_TRUE(hsb->SetAnimatedFloat("color.g", 0.5f));
    EXPECT_FALSE(hsb->SetAnimatedFloat("colour.g", 0.5f));
    // Switching the component off and on makes it write the animated colour to the material. Only
    // green was set, so the other channels are still 0.
    hsb->setEnabled(false);
    hsb->setEnabled(true);
    EXPECT_EQ(o->GetComponent<Image>()->material()->GetColor("_Color"), Color(0, 0.5f, 0, 0));

    SceneObject* b = SceneObject::Create("Blur");
    b->AddComponent<Image>();
    Blur* blur = b->AddComponent<Blur>();
    blur->distance = 3;
    Steps(3);
    ASSERT_TRUE(blur->m);
    // Even with a distance set and three frames run, the blur's material never receives it. A
    // change that starts applying the value will fail here.
    EXPECT_FALSE(blur->m->HasProperty("_Distance"));
}

TEST_F(UiComponentsTest, DisableCullRecomputesBoundsAtEveryEnable) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {1, 1, 1}});
    mesh->RecalculateBounds();
    SceneObject* o = SceneObject::Create("Board");
    // The filter shares the mesh, so the recalculated bounds can be read from the local pointer.
    o->AddComponent<MeshFilter>()->setSharedMesh(mesh);
    DisableCull* cull = o->AddComponent<DisableCull>();
    // The vertices grow after the bounds were calculated for the unit box, so the maximum of 4 can
    // be relied on only after the component is enabled again.
    mesh->SetVertices({{0, 0, 0}, {4, 4, 4}});
    cull->setEnabled(false);
    cull->setEnabled(true);
    EXPECT_EQ(mesh->bounds().max(), Vec3(4, 4, 4));
    // A second round, this time moving the minimum, shows that the bounds are recalculated at each
    // enable and not just at the first.
    mesh->SetVertices({{-2, 0, 0}, {1, 1, 1}});
    cull->setEnabled(false);
    cull->setEnabled(true);
    EXPECT_EQ(mesh->bounds().min(), Vec3(-2, 0, 0));
}

} // namespace
