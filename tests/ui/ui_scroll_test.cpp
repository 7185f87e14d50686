// The paged scroll view over driven frames and the scroll-to-item navigator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "support/TestSupport.h"
#include "ui/UiEventScene.h"
#include "ui/ScrollPageView.h"
#include "ui/ScrollViewNavigation.h"

using namespace engine;
using Ostrel::ScrollPageView;

namespace {

// Returns null when the object has a plain transform, and callers use the result unchecked, so it
// is for objects made by UiObject. Inside this namespace the unqualified name Rect means this
// function, which is why the rectangle type is written engine::Rect below.
RectTransform* Rect(SceneObject* o) { return dynamic_cast<RectTransform*>(o->transform()); }

// The Image has to be added before the size is set, because Rect(o) needs the rectangle it brings.
// A null parent leaves the object at the root of the scene.
SceneObject* UiObject(const std::string& name, SceneObject* parent, Vec2 size) {
    SceneObject* o = SceneObject::Create(name);
    o->AddComponent<Image>(); // gives it a rectangle
    if (parent != nullptr) {
        o->transform()->SetParent(parent->transform(), false);
    }
    Rect(o)->setSizeDelta(size);
    return o;
}

// Make fills the pointers below, so a test calls it before any other helper. A second Make in the
// same test builds another view and points root, and with parts also the buttons and dots, at it;
// the earlier view is not destroyed.
class PageViewTest : public vtest::EngineTest {
public:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        auto tex = std::make_shared<Texture2D>(8, 8);
        // The two sprites share a texture but are separate objects, so the tests tell a plain dot
        // from the current one by comparing pointers.
        dot = Sprite::Create(tex, engine::Rect(0, 0, 8, 8), Vec2(0.5f, 0.5f), 100);
        currentDot = Sprite::Create(tex, engine::Rect(0, 0, 4, 4), Vec2(0.5f, 0.5f), 100);
    }

    // A 100-wide view over n pages of 100, each page holding one item; built inactive so the
    // template fields are set before the component wakes.
    ScrollPageView* Make(int n, bool withParts = true) {
        root = UiObject("View", nullptr, Vec2(100, 100));
        root->SetActive(false);
        SceneObject* content = UiObject("Content", root, Vec2(100.0f * static_cast<float>(n), 100));
        Rect(content)->setPivot(Vec2(0, 0.5f));
        // With its pivot on the left edge, -50 puts that edge on the left side of the 100-wide
        // view, so page 0 is in sight. Five pages make the content 500 wide, which leaves 400 to
        // scroll and puts the pages 0.25 apart in normalized position.
        Rect(content)->setAnchoredPosition(Vec2(-50, 0));
        for (int i = 0; i < n; ++i) {
            SceneObject* page = UiObject("Page" + std::to_string(i), content, Vec2(100, 100));
            UiObject("Item", page, Vec2(10, 10));
        }
        ScrollRect* sr = root->AddComponent<ScrollRect>();
        sr->setContent(Rect(content));
        sr->vertical = false;
        // Without inertia the content does not coast after a release, and clamping keeps it inside
        // its ends, so movement after a drag comes from the page view's snap.
        sr->inertia = false;
        sr->movementType = ScrollRect::MovementType::Clamped;
        ScrollPageView* view = root->AddComponent<ScrollPageView>();
        if (withParts) {
            prev = UiObject("Prev", root, Vec2(10, 10))->AddComponent<Button>();
            next = UiObject("Next", root, Vec2(10, 10))->AddComponent<Button>();
            dots = UiObject("Dots", root, Vec2(100, 10));
            view->prevPage = prev;
            view->nextPage = next;
            view->pagePoints = dots;
            view->pagePoint = dot;
            view->currentPagePoint = currentDot;
        }
        // Waking comes last: pages, content and template fields must all be in place by then, as
        // the tests read page values and dots straight after Make.
        root->SetActive(true);
        return view;
    }
    float Position() const { return root->GetComponent<ScrollRect>()->horizontalNormalizedPosition(); }
    void SetPosition(float p) { root->GetComponent<ScrollRect>()->setHorizontalNormalizedPosition(p); }
    // Reads the item's own flag, not whether its parents are active. The page must exist, since
    // the result of Find is used unchecked.
    bool ItemActive(int page) const {
        return root->transform()->Find("Content/Page" + std::to_string(page) + "/Item")->sceneObject()->activeSelf();
    }
    // Steps frames until the view has settled (the snap rests), at most 20 s of game time.
    void Settle(ScrollPageView* v) {
        // isDrag is true when the view rests as well as during a drag, so the loop runs while it
        // is false and returns at once on a settled view.
        for (int i = 0; i < 1200 && !v->isDrag; ++i) {
            Step();
        }
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(v->isDrag);
    }
    // A drag from the settled position on `page` to `to`, lasting `seconds`.
    void Drag(ScrollPageView* v, float to, float seconds) {
        // The start position is taken when the drag begins, so OnBeginDrag must come before
        // SetPosition. One frame of the full length then passes, which makes the drag last exactly
        // the given time.
        PointerEventData e;
        v->OnBeginDrag(e);
        SetPosition(to);
        Step(seconds);
        v->OnEndDrag(e);
    }

    SceneObject* root = nullptr;
    SceneObject* dots = nullptr;
    Button* prev = nullptr;
    Button* next = nullptr;
    std::shared_ptr<Sprite> dot;
    std::shared_ptr<Sprite> currentDot;
};

TEST_F(PageViewTest, PageValuesDotsAndButtons) {
    vtest::LogCapture log;
    ScrollPageView* v = Make(5);
    // Page i of n lies at i / (n - 1). Quarters are exact in binary, so the floats can be compared
    // for equality.
    EXPECT_EQ(v->listPageValue, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(v->pageCount, 5);
    ASSERT_EQ(dots->transform()->childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SceneObject* d = dots->transform()->GetChild(i)->sceneObject();
        EXPECT_EQ(d->name(), "point" + std::to_string(i));
        EXPECT_EQ(d->GetComponent<Image>()->sprite(), i == 0 ? currentDot : dot);
    }
    EXPECT_FALSE(prev->sceneObject()->activeSelf());
    EXPECT_TRUE(next->sceneObject()->activeSelf());
    EXPECT_TRUE(log.contains("JumpPage:0"));
    EXPECT_TRUE(log.contains("JumpPageNow:0"));
    EXPECT_TRUE(log.contains("JumpPageNow targetPos:0"));

    // With true the jump lands at once: the position is read below without a frame in between.
    v->JumpPage(4, true);
    EXPECT_TRUE(prev->sceneObject()->activeSelf());
    EXPECT_FALSE(next->sceneObject()->activeSelf());
    EXPECT_FLOAT_EQ(Position(), 1.0f);
    EXPECT_EQ(dots->transform()->GetChild(4)->sceneObject()->GetComponent<Image>()->sprite(), currentDot);
    EXPECT_EQ(dots->transform()->GetChild(0)->sceneObject()->GetComponent<Image>()->sprite(), dot);

    v->JumpPage(2, true);
    EXPECT_TRUE(log.contains("JumpPageNow targetPos:0.5"));
    // Only the current page and its direct neighbours keep their items active; for page 2 those
    // are pages 1 to 3.
    const bool expected[] = {false, true, true, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ItemActive(i), expected[i]) << i;
    }

    // Outside the list: ignored silently.
    log.clear();
    v->JumpPage(5, true);
    v->JumpPage(-1, true);
    EXPECT_EQ(v->currentPage, 2);
    EXPECT_FALSE(log.contains("JumpPage"));

    // A rebuild goes back to page 0 with fresh dots.
    v->CalcPageCout();
    EXPECT_EQ(v->currentPage, 0);
    // The dots are counted one frame after the rebuild, and there must again be one for each page
    // with no old ones among them.
    Step();
    EXPECT_EQ(dots->transform()->childCount(), 5);
}

// One drag starting on page 1 of five, at 0.25: where it is released, how long it took and the
// page it should end on.
struct DragCase {
    const char* name;
    float to;
    float seconds;
    int page;
};

TEST_F(PageViewTest, DragEndsFlickOrSnap) {
    // At 0.37 the nearest page is still 1, being 0.12 from 0.25 and 0.13 from 0.5, so only a flick
    // reaches page 2. A flick must take less than 0.2 s, and the 0.005 move to 0.255 is too small
    // to count. At 0.375 both pages are equally far and the lower wins. Released at 0.2, the
    // nearest page would be 1, so page 0 shows that the flick decided.
    const DragCase cases[] = {
        {"quick flick turns the page", 0.37f, 0.1f, 2},
        {"a slow drag snaps to the nearest", 0.37f, 0.3f, 1},
        {"exactly 0.2 s is no flick", 0.37f, 0.2f, 1},
        {"halfway snaps to the lower page", 0.375f, 0.25f, 1},
        {"a small quick move snaps back", 0.255f, 0.05f, 1},
        {"a quick flick back", 0.2f, 0.1f, 0},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollPageView* v = Make(5);
        v->JumpPage(1, true);
        // The drag must start from rest; otherwise a snap still under way would shift its start.
        Settle(v);
        Drag(v, c.to, c.seconds);
        EXPECT_EQ(v->currentPage, c.page);
        Settle(v);
        EXPECT_NEAR(Position(), v->listPageValue[static_cast<size_t>(c.page)], 0.001f);
    }
}

TEST_F(PageViewTest, FlickPastTheFirstPageSlidesBack) {
    ScrollPageView* v = Make(3);
    Settle(v);
    Drag(v, 0.0f, 0.05f); // clamped at 0: no movement, f = 0 → snap
    // Starting at 0.1 gives the quick drag to 0 a real backward movement, which on a later page
    // would turn back one page. Page 0 is also the nearest, as the next one lies at 0.5.
    SetPosition(0.1f);
    PointerEventData e;
    v->OnBeginDrag(e);
    SetPosition(0.0f);
    Step(0.05f);
    v->OnEndDrag(e); // f < 0 on page 0: ignored
    EXPECT_EQ(v->currentPage, 0);
    Settle(v);
    EXPECT_NEAR(Position(), 0.0f, 0.001f);
}

TEST_F(PageViewTest, ScriptJumpOnASettledViewWaitsForTheSnap) {
    ScrollPageView* v = Make(5);
    Settle(v);
    // Without the immediate flag the jump updates the page, items and buttons, but on a resting
    // view the content stays where it is.
    v->JumpPage(3, false);
    EXPECT_TRUE(ItemActive(3));
    EXPECT_FALSE(ItemActive(0));
    EXPECT_TRUE(prev->sceneObject()->activeSelf());
    Steps(30);
    EXPECT_FLOAT_EQ(Position(), 0.0f); // settled: the snap rests
    next->onClick.Invoke();              // a button clears the flag and turns on to page 4
    EXPECT_EQ(v->currentPage, 4);
    Settle(v);
    EXPECT_NEAR(Position(), 1.0f, 0.001f);
}

TEST_F(PageViewTest, NoPages) {
    ScrollPageView* v = Make(0);
    // The list is not empty even without pages: it holds the single value 0.
    EXPECT_EQ(v->listPageValue, std::vector<float>{0});
    EXPECT_EQ(dots->transform()->childCount(), 0);
    EXPECT_FALSE(prev->sceneObject()->activeSelf());
    EXPECT_FALSE(next->sceneObject()->activeSelf());
    // Nothing is checked after these frames; they only have to run with no page to snap to.
    Steps(3);
}

// ---- navigator

class NavigatorTest : public vtest::EngineTest {
public:
    // A 400 × 400 viewport (the navigator's own object, with a mask) over a 1000-high list of
    // 100-high items, scrolled to the top; optionally under a parent scaled by `scale`.
    void Make(float scale = 1.0f, bool maskOnView = true) {
        SceneObject* parent = SceneObject::Create("Scaled");
        parent->transform()->setLocalScale(Vec3(scale, scale, scale));
        SceneObject* holder = UiObject("List", parent, Vec2(400, 400));
        SceneObject* view = holder;
        if (maskOnView) {
            // Two layouts are covered: the mask on the navigator's own object, which is then the
            // viewport, or a separate child without a mask that is known only through the scroll
            // view's viewport.
            holder->AddComponent<Mask>();
        } else {
            view = UiObject("Viewport", holder, Vec2(400, 400));
        }
        SceneObject* content = UiObject("Content", view, Vec2(400, 1000));
        // Anchor and pivot both at the top make the content's offset equal to the distance
        // scrolled down, and a vertical normalized position of 1 means the top.
        Rect(content)->setAnchorMin(Vec2(0.5f, 1));
        Rect(content)->setAnchorMax(Vec2(0.5f, 1));
        Rect(content)->setPivot(Vec2(0.5f, 1));
        for (int i = 0; i < 10; ++i) {
            SceneObject* item = UiObject("Item" + std::to_string(i), content, Vec2(400, 100));
            Rect(item)->setAnchorMin(Vec2(0.5f, 1));
            Rect(item)->setAnchorMax(Vec2(0.5f, 1));
            // Centres lie 50, 150, 250 and so on below the content's top, so item 9 ends exactly
            // at the bottom edge, 1000 down.
            Rect(item)->setAnchoredPosition(Vec2(0, -50.0f - 100.0f * static_cast<float>(i)));
            items.push_back(Rect(item));
        }
        scroll = holder->AddComponent<ScrollRect>();
        scroll->setContent(Rect(content));
        scroll->setViewport(Rect(view));
        scroll->horizontal = false;
        scroll->inertia = false;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        scroll->setVerticalNormalizedPosition(1);
        // The navigator is added after the scroll view has its content and viewport, so both can
        // be found from the moment it exists.
        nav = holder->AddComponent<ScrollViewNavigation>();
        Step();
    }
    void RunFor(float seconds) {
        // The extra 0.05 s keeps rounding in the frame sum from stopping short of the end of a
        // movement; 0.8 s becomes about 51 frames.
        for (float t = 0; t < seconds + 0.05f; t += 1.0f / 60.0f) {
            Step();
        }
    }
    ScrollRect* scroll = nullptr;
    ScrollViewNavigation* nav = nullptr;
    std::vector<RectTransform*> items;
};

TEST_F(NavigatorTest, CentresAnItem) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        // Make appends to items, so without this the second round would navigate to an item of the
        // first list.
        items.clear();
        Make(scale);
        // Item 6 is 100-high at 600..700 below the top: its centre 650 below the top is 450 below the
        // viewport's centre; the centre of a made-up item 500 below it: local y -700.
        Rect(items[6]->sceneObject())->setAnchoredPosition(Vec2(0, -700));
        // The target centre is 700 below the top and the viewport's centre 200 below its own top,
        // so the content moves 500 of its 600 scrollable units and stops at 1 - 500/600, about
        // 0.1667. The parent's scale must not change that ratio.
        nav->Navigate(items[6]);
        // One long frame has to leave the view strictly between start and goal, which shows that
        // it glides there and does not jump.
        Step(0.4f);
        const float midway = scroll->verticalNormalizedPosition();
        EXPECT_LT(midway, 1.0f);
        EXPECT_GT(midway, 0.1667f);
        RunFor(0.8f);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 500.0f / 600.0f, 1e-3f);
        // NaN is unequal to itself, so this fails only for NaN. The content is as wide as the
        // viewport, which leaves a horizontal range of zero.
        EXPECT_EQ(scroll->horizontalNormalizedPosition(), scroll->horizontalNormalizedPosition()); // no NaN
    }
}

TEST_F(NavigatorTest, TopAndBottomAlignment) {
    Make(1.0f, false);
    EXPECT_EQ(nav->viewport.get()->sceneObject()->name(), "Viewport");
    // Item 0 is already at the top, so the position must stay at 1. Aligning item 9 with the
    // bottom uses the whole 600 of range and gives 0.
    nav->NavigateToTop(items[0]);
    RunFor(0.8f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3f);
    nav->NavigateToBottom(items[9]);
    RunFor(0.8f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3f);
}

} // namespace

// One mouse drag injected through the event system reaches both handlers on the view: the scroll
// view moves the content and the page view, ending within 0.2 s, turns the page.
TEST_F(PageViewTest, InjectedDragReachesTheScrollViewAndThePages) {
    SceneObject* canvas = uitest::CanvasWithEvents();
    ScrollPageView* v = Make(5);
    root->transform()->SetParent(canvas->transform(), false);
    auto* placed = dynamic_cast<RectTransform*>(root->transform());
    // With both anchors in the parent's lower left corner, the anchored position counts from that
    // corner, so it can be matched with mouse coordinates.
    placed->setAnchorMin(Vec2(0, 0));
    placed->setAnchorMax(Vec2(0, 0));
    placed->setAnchoredPosition(Vec2(200, 200)); // the view's centre on the screen
    Settle(v);
    // Sets position and button together and then runs a frame, so that each call is seen as one
    // separate mouse state.
    auto mouse = [&](float x, bool down) {
        Input::SetMousePosition(Vec3(x, 200, 0));
        Input::SetMouseButton(0, down);
        Step();
    };
    mouse(210, true);
    mouse(225, true); // past the drag threshold: the drag begins
    mouse(170, true);
    // The content follows the pointer from 225, where the drag began, and not from the press at
    // 210.
    const float dragged = Position();
    EXPECT_NEAR(dragged, 55.0f / 400.0f, 0.01f); // 55 pixels of 400 scrollable
    mouse(170, false);
    EXPECT_EQ(v->currentPage, 1);
    Settle(v);
    EXPECT_NEAR(Position(), 0.25f, 0.001f);
    // Input state is static, so the mouse is put back for whatever test runs next.
    Input::Reset();
}
