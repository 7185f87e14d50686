// Input field validation and events, rect transform placement and corners, scroll view positions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "math_printers.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Drives input fields, rect transforms, a scroll view and a template copy through their public
// calls and compares the results with worked numbers. MakeField joins a field to a Text and to two
// listeners that append to the fixture's lists, so the tests can check how many events fired as
// well as what they carried. The rect transform and scroll tests run as one sequence: later
// expectations build on the sizes, pivots and positions left by earlier steps.
class UiWidgetsTest : public vtest::EngineTest {
public:
    InputField* MakeField() {
        SceneObject* o = SceneObject::CreateWith<RectTransform>("Field");
        InputField* f = o->AddComponent<InputField>();
        SceneObject* label = SceneObject::CreateWith<RectTransform>("Text");
        label->transform()->SetParent(o->transform(), false);
        f->setTextComponent(label->AddComponent<Text>());
        // Both listeners hold the fixture's address, so they may fire only while the fixture is
        // alive.
        f->onValueChanged.AddListener([this](const std::string& s) { changed.push_back(s); });
        f->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
        return f;
    }
    // googletest makes a new fixture for each test, so the lists start empty, but all fields made
    // within one test write to the same two lists.
    std::vector<std::string> changed;
    std::vector<std::string> ended;
};

// Drops digits, as a per-character filter would.
char32_t NoDigits(const std::string&, int, char32_t c) {
    // Returning 0 refuses the character, so "a1b2" is stored as "ab". The text so far and the
    // position are not used.
    return (c >= U'0' && c <= U'9') ? 0 : c;
}

} // namespace

TEST_F(UiWidgetsTest, InputFieldSetTextTable) {
    struct Case {
        const char* name;
        bool validator;
        // Counted in code points; 0 means no limit.
        int limit;
        std::string before;
        std::string set;
        std::string stored;
        // The texts expected from onValueChanged, in order. An empty list means no event, while a
        // list with one empty string means one event for a cleared field.
        std::vector<std::string> events;
    };
    // The order of validator and limit shows in "1a2b3c" with limit 2: dropping digits first
    // leaves "abc", cut to "ab", whereas cutting first would leave "1a" and then only "a". The
    // Chinese row keeps two characters, which are six bytes in UTF-8.
    std::vector<Case> cases = {
        {"plain set fires once", false, 0, "", "abc", "abc", {"abc"}},
        {"the same text fires nothing", false, 0, "abc", "abc", "abc", {}},
        {"validator drops characters", true, 0, "", "a1b2", "ab", {"ab"}},
        {"validated result equal to the old text fires nothing", true, 0, "ab", "a1b", "ab", {}},
        {"limit cuts in code points", false, 2, "", "中文字", "中文", {"中文"}},
        {"limit after the validator", true, 2, "", "1a2b3c", "ab", {"ab"}},
        {"single line drops line breaks", false, 0, "", "a\nb", "ab", {"ab"}},
        {"clearing fires with the empty text", false, 0, "x", "", "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputField* f = MakeField();
        if (c.validator) {
            f->onValidateInput = NoDigits;
        }
        f->setCharacterLimit(c.limit);
        f->SetTextWithoutNotify(c.before);
        // Earlier rows and the setup of this one share the list, so it is emptied just before the
        // call under test.
        changed.clear();
        f->setText(c.set);
        EXPECT_EQ(f->text(), c.stored);
        EXPECT_EQ(changed, c.events);
        EXPECT_EQ(f->textComponent()->text(), c.stored);
        // This list is not cleared between rows, so it also shows that no earlier setText ended
        // editing.
        EXPECT_TRUE(ended.empty());
    }
}

TEST_F(UiWidgetsTest, InputFieldTypingAndEndEdit) {
    InputField* f = MakeField();
    // Accepts a character only at positions 0 to 2, and only while the text holds no exclamation
    // mark.
    f->onValidateInput = [](const std::string& text, int index, char32_t c) -> char32_t {
        // The validator sees the text so far and where the character goes.
        return (index >= 3 || text.find('!') != std::string::npos) ? 0 : c;
    };
    f->ProcessText("ab"); // not focused: ignored
    EXPECT_EQ(f->text(), "");
    f->ActivateInputField();
    ASSERT_TRUE(f->isFocused());
    f->ProcessText("ab");
    // One call with two letters fires one event with the finished text, not one event per letter.
    EXPECT_EQ(changed, (std::vector<std::string>{"ab"}));
    f->ProcessText("cd"); // d would be the fourth character
    EXPECT_EQ(f->text(), "abc");
    f->ProcessText("x"); // nothing accepted: no event
    EXPECT_EQ(changed, (std::vector<std::string>{"ab", "abc"}));
    f->ProcessKey(KeyCode::Backspace);
    EXPECT_EQ(f->text(), "ab");
    f->ProcessText("\n"); // Return on a single line ends editing
    EXPECT_FALSE(f->isFocused());
    // The event carries the final text, and the line break that ended editing is not part of it.
    EXPECT_EQ(ended, (std::vector<std::string>{"ab"}));
    f->DeactivateInputField(); // only once
    EXPECT_EQ(ended.size(), 1u);

    // Content types check characters when no validator is set.
    InputField* n = MakeField();
    n->contentType = InputField::ContentType::IntegerNumber;
    n->setText("-12a-3");
    // The leading minus stays, but the letter and the later minus are dropped, since a minus is
    // accepted only at the start.
    EXPECT_EQ(n->text(), "-123");
    n->contentType = InputField::ContentType::Password;
    n->setText("secret");
    // The text component shows one star per character instead of the value.
    EXPECT_EQ(n->textComponent()->text(), "******");
}

TEST_F(UiWidgetsTest, InputFieldFocusFollowsSelection) {
    SceneObject* es = SceneObject::Create("EventSystem");
    EventSystem* events = es->AddComponent<EventSystem>();
    InputField* f = MakeField();
    // Selecting the object is enough to focus the field; ActivateInputField is not called here.
    // Clearing the selection below ends editing and fires onEndEdit with the typed text.
    events->SetSelectedGameObject(f->sceneObject());
    EXPECT_TRUE(f->isFocused());
    f->ProcessText("hi");
    events->SetSelectedGameObject(nullptr);
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"hi"}));
}

TEST_F(UiWidgetsTest, RectTransformPlacement) {
    SceneObject* p = SceneObject::CreateWith<RectTransform>("Parent");
    auto* parent = dynamic_cast<RectTransform*>(p->transform());
    parent->setSizeDelta(Vec2(200, 100));
    parent->setLocalPosition(Vec3(1000, 500, 0));
    parent->setLocalScale(Vec3(2, 2, 1));

    SceneObject* c = SceneObject::CreateWith<RectTransform>("Child");
    c->transform()->SetParent(p->transform(), false);
    auto* child = dynamic_cast<RectTransform*>(c->transform());
    // Fill the parent with a 10-unit margin.
    child->setAnchorMin(Vec2(0, 0));
    child->setAnchorMax(Vec2(1, 1));
    // Offsets are measured from the anchors, here the parent's corners. Inside the parent the
    // lower-left offset is therefore positive and the upper-right one negative.
    child->setOffsetMin(Vec2(10, 10));
    child->setOffsetMax(Vec2(-10, -10));
    // The size is 200 - 20 by 100 - 20. The rect is relative to the child's own pivot in the
    // centre, so it starts at minus half of that.
    EXPECT_EQ(child->rect(), Rect(-90, -40, 180, 80));
    // With stretched anchors this is the difference from the parent's size, not the size itself:
    // -10 - 10 = -20.
    EXPECT_EQ(child->sizeDelta(), Vec2(-20, -20));
    // Half the child's size, 90 by 40, is doubled by the parent's scale, which gives 180 and 80
    // around (1000, 500).
    auto world = child->GetWorldCorners();
    EXPECT_EQ(world[0], Vec3(1000 - 180, 500 - 80, 0));         // bottom-left
    EXPECT_EQ(world[1], Vec3(1000 - 180, 500 + 80, 0));         // top-left
    EXPECT_EQ(world[2], Vec3(1000 + 180, 500 + 80, 0));         // top-right
    EXPECT_EQ(world[3], Vec3(1000 + 180, 500 - 80, 0));         // bottom-right
    EXPECT_EQ(child->GetScreenCorners()[0], Vec3(820, 420, 0)); // no canvas: world is screen

    // The stretched child follows its parent's size.
    parent->setSizeDelta(Vec2(400, 300));
    // The size difference of -20 is kept, so 400 x 300 gives 380 x 280.
    EXPECT_EQ(child->rect().size(), Vec2(380, 280));
    EXPECT_EQ(child->anchoredPosition(), Vec2(0, 0));

    // A corner-anchored child keeps its place relative to the corner.
    SceneObject* k = SceneObject::CreateWith<RectTransform>("Corner");
    k->transform()->SetParent(p->transform(), false);
    auto* corner = dynamic_cast<RectTransform*>(k->transform());
    corner->setAnchorMin(Vec2(1, 1));
    corner->setAnchorMax(Vec2(1, 1));
    // Both anchors are the same point, so here the size delta is the size.
    corner->setSizeDelta(Vec2(20, 20));
    corner->setAnchoredPosition(Vec2(-10, -10));
    // The parent is 400 x 300 with its pivot in the centre, so its upper-right corner is at (200,
    // 150), and 10 is taken off each axis.
    EXPECT_EQ(corner->localPosition(), Vec3(190, 140, 0));
    parent->setSizeDelta(Vec2(200, 100));
    EXPECT_EQ(corner->localPosition(), Vec3(90, 40, 0));

    // Moving the transform directly is taken into the anchored position.
    corner->setLocalPosition(Vec3(0, 0, 0));
    // The parent is 200 x 100 again, so its corner is at (100, 50) and its pivot lies (-100, -50)
    // from there.
    EXPECT_EQ(corner->anchoredPosition(), Vec2(-100, -50));

    // Reparenting without keeping the world placement keeps the anchored placement.
    SceneObject* w = SceneObject::CreateWith<RectTransform>("Wrap");
    auto* wrap = dynamic_cast<RectTransform*>(w->transform());
    wrap->setAnchorMin(Vec2(0, 0));
    wrap->setAnchorMax(Vec2(1, 1));
    wrap->setSizeDelta(Vec2(0, 0));
    wrap->setAnchoredPosition(Vec2(0, 0));
    // With this pivot the parent's rect runs from (0, 0) to (200, 100), so the centre of a child
    // that fills it is at (100, 50).
    parent->setPivot(Vec2(0, 0));
    w->transform()->SetParent(p->transform(), false);
    EXPECT_EQ(wrap->rect().size(), Vec2(200, 100));
    EXPECT_EQ(wrap->localPosition(), Vec3(100, 50, 0));

    // Inset from an edge.
    wrap->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 30);
    // Corner 1 is the top-left. Adding the local position turns its y into the parent's space,
    // where the top edge is at 100 and the inset takes off 5.
    EXPECT_EQ(wrap->GetLocalCorners()[1].y + wrap->localPosition().y, 95.0f);
}

TEST_F(UiWidgetsTest, ScrollRectNormalizedPosition) {
    SceneObject* v = SceneObject::CreateWith<RectTransform>("View");
    auto* view = dynamic_cast<RectTransform*>(v->transform());
    view->setSizeDelta(Vec2(100, 400));
    ScrollRect* scroll = v->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    SceneObject* c = SceneObject::CreateWith<RectTransform>("Content");
    c->transform()->SetParent(v->transform(), false);
    auto* content = dynamic_cast<RectTransform*>(c->transform());
    // The content hangs from the view's top edge and takes the view's width, so there is nothing
    // to scroll sideways.
    content->setAnchorMin(Vec2(0, 1));
    content->setAnchorMax(Vec2(1, 1));
    content->setPivot(Vec2(0.5f, 1));
    content->setSizeDelta(Vec2(0, 1000));
    content->setAnchoredPosition(Vec2(0, 0));
    scroll->setContent(content);

    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f); // top at the top
    scroll->setVerticalNormalizedPosition(0.0f);
    // The content is 1000 high and the view 400, so 600 is hidden. Position 1 is an offset of 0,
    // and position 0 moves the content up by all 600.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-6f);
    scroll->setNormalizedPosition(Vec2(0.5f, 0.25f));
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-5f);
    // The horizontal axis has nothing to scroll: a NaN shift leaves it alone.
    const float x = content->localPosition().x;
    // If NaN reached the position, the comparison below would fail, because NaN is not equal even
    // to itself.
    scroll->setHorizontalNormalizedPosition(std::nanf(""));
    EXPECT_EQ(content->localPosition().x, x);

    std::vector<Vec2> seen;
    scroll->onValueChanged.AddListener([&](Vec2 p) { seen.push_back(p); });
    // Two steps, because a view that fired on every step would leave two entries.
    Step();
    Step();
    ASSERT_EQ(seen.size(), 1u); // once for the first look, then nothing moved
}

TEST_F(UiWidgetsTest, TemplateCopyKeepsUiFields) {
    UiTypes::Register();
    SceneObject* root = SceneObject::CreateWith<RectTransform>("PanelWrap");
    auto* rt = dynamic_cast<RectTransform*>(root->transform());
    rt->setAnchorMin(Vec2(0, 0));
    rt->setAnchorMax(Vec2(1, 1));
    rt->setSizeDelta(Vec2(-10, -20));
    SceneObject* btnObject = SceneObject::CreateWith<RectTransform>("CloseButton");
    btnObject->transform()->SetParent(root->transform(), false);
    Image* img = btnObject->AddComponent<Image>();
    img->setColor(Color(1, 1, 1, 0));
    img->raycastTarget = false;
    img->setFillAmount(0.25f);
    Button* b = btnObject->AddComponent<Button>();
    b->colors.pressedColor = Color(1, 0, 0, 1);
    dynamic_cast<RectTransform*>(btnObject->transform())->setAnchoredPosition(Vec2(7, 9));
    SceneObject* label = SceneObject::CreateWith<RectTransform>("Label");
    label->transform()->SetParent(btnObject->transform(), false);
    Text* t = label->AddComponent<Text>();
    t->setText("取 消");
    t->setFontSize(22);
    t->setAlignment(TextAnchor::MiddleCenter);
    // The target sits on the child object, so the template has to carry a reference between
    // objects, not just plain values.
    b->setTargetGraphic(t);

    auto tmpl = ObjectTemplate::FromObject(*root);
    SceneObject* copy = Instantiate(*tmpl);
    ASSERT_NE(copy, nullptr);
    auto* crt = dynamic_cast<RectTransform*>(copy->transform());
    // Null here would mean the copy got a plain transform and lost its anchors.
    ASSERT_NE(crt, nullptr);
    EXPECT_EQ(crt->anchorMax(), Vec2(1, 1));
    EXPECT_EQ(crt->sizeDelta(), Vec2(-10, -20));
    SceneObject* cb = copy->child(0);
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(dynamic_cast<RectTransform*>(cb->transform())->anchoredPosition(), Vec2(7, 9));
    Image* ci = cb->GetComponent<Image>();
    ASSERT_NE(ci, nullptr);
    EXPECT_EQ(ci->color(), Color(1, 1, 1, 0));
    EXPECT_FALSE(ci->raycastTarget);
    EXPECT_FLOAT_EQ(ci->fillAmount(), 0.25f);
    Button* cbtn = cb->GetComponent<Button>();
    ASSERT_NE(cbtn, nullptr);
    EXPECT_EQ(cbtn->colors.pressedColor, Color(1, 0, 0, 1));
    Text* ct = cb->child(0)->GetComponent<Text>();
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(ct->text(), "取 消");
    EXPECT_EQ(ct->fontSize(), 22);
    EXPECT_EQ(ct->alignment(), TextAnchor::MiddleCenter);
    // The original label is not destroyed here and has the same text, so only comparing pointers
    // shows which of the two the button refers to.
    EXPECT_EQ(cbtn->targetGraphic(), ct); // the reference points into the copy
}
