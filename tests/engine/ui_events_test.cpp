// The event system: clicks reaching the right object, presses that move away, drags, ray casts
// through nested canvases in sort order, camera canvases behind overlays, pointer and touch over UI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "math_printers.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Recorders are created by AddComponent without arguments, so they find the log through this
// pointer. The fixture sets it to its own log and clears it before that log goes away.
std::vector<std::string>* g_log = nullptr;

// Implements the press, click and drag handlers on one object, so a test can read the exact order
// of callbacks as entries such as back.down.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }

private:
    void Note(const char* what) {
        // The pointer is null outside a running test, and a callback arriving then is dropped.
        if (g_log) {
            g_log->push_back(sceneObject()->name() + "." + what);
        }
    }
};

// Looks straight down +z from z = -10; screen pixels are world x and y.
class FlatCamera : public UiCamera {
public:
    // The added 10 is the depth measured from the camera, so a point at z = 0 has screen z 10.
    Vec3 WorldToScreenPoint(const Vec3& w) const override { return Vec3(w.x, w.y, w.z + 10.0f); }
    // The inverse of the projection: the ray starts on the camera plane at the pixel's own x and
    // y.
    Ray ScreenPointToRay(const Vec2& s) const override {
        return Ray(Vec3(s.x, s.y, -10.0f), Vec3::forward());
    }
};

class UiEventsTest : public vtest::EngineTest {
protected:
    // Input is static state shared between tests, so it is reset after the base setup and before
    // the event system exists. Otherwise a button or touch left over from another test could count
    // as a press.
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        g_log = &log;
        SceneObject* es = SceneObject::Create("EventSystem");
        events = es->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        // Cleared before the base teardown, so that recorders called while the scene is taken down
        // write nothing.
        g_log = nullptr;
        Input::Reset();
        EngineTest::TearDown();
    }

public:
    // The parent is set before the Canvas is added, so a nested canvas is nested from its first
    // moment. For a nested canvas the order only counts once overrideSorting is on.
    Canvas* MakeCanvas(const std::string& name, int order, SceneObject* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        if (parent) {
            o->transform()->SetParent(parent->transform(), false);
        }
        Canvas* c = o->AddComponent<Canvas>();
        c->setSortingOrder(order);
        o->AddComponent<GraphicRaycaster>();
        return c;
    }
    // A rectangle that fills its parent.
    static void Stretch(SceneObject* o) {
        // The cast gives null for a plain transform, so the object must already have a
        // RectTransform, either through an added Canvas or through CreateWith.
        auto* rt = dynamic_cast<RectTransform*>(o->transform());
        rt->setAnchorMin(Vec2(0, 0));
        rt->setAnchorMax(Vec2(1, 1));
        rt->setSizeDelta(Vec2(0, 0));
        rt->setAnchoredPosition(Vec2(0, 0));
    }
    // An image centred at screen point `centre` (the canvas covers the 1280 x 720 screen).
    Image* MakeImage(const std::string& name, SceneObject* parent, Vec2 centre, Vec2 size) {
        SceneObject* o = SceneObject::Create(name);
        Image* img = o->AddComponent<Image>();
        o->transform()->SetParent(parent->transform(), false);
        RectTransform* rt = img->rectTransform();
        // Both anchors sit on the parent's lower-left corner, so the position is an offset from
        // that corner. It equals the screen point only for a parent that fills the screen: under a
        // parent starting at 50, an offset of 90 lands at 140.
        rt->setAnchorMin(Vec2(0, 0));
        rt->setAnchorMax(Vec2(0, 0));
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(centre);
        return img;
    }
    // Sets the position and button first and then runs one frame, so the event system sees both
    // changes together.
    void Mouse(Vec2 p, bool down) {
        Input::SetMousePosition(Vec3(p.x, p.y, 0));
        Input::SetMouseButton(0, down);
        Step();
    }
    // Press and release need a frame each; within a single frame the event system would see only
    // the final button state.
    void Click(Vec2 p) {
        Mouse(p, true);
        Mouse(p, false);
    }
    // Hits come front to back, so the first is the topmost. The cast is made directly and needs no
    // frame, which lets tests change a setting and check at once.
    std::string Top(Vec2 p) {
        auto hits = events->RaycastAll(p);
        return hits.empty() ? "" : hits[0].gameObject->name();
    }

    std::vector<std::string> log;
    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
};

} // namespace

TEST_F(UiEventsTest, ClicksReachTheRightObject) {
    SceneObject* root = canvas->sceneObject();
    // In x, back covers 50 to 150 and front 80 to 180. So 120 lies in both, 60 only in back and
    // 170 only in front.
    Image* back = MakeImage("back", root, {100, 100}, {100, 100});
    Image* front = MakeImage("front", root, {130, 100}, {100, 100});
    back->sceneObject()->AddComponent<Recorder>();
    front->sceneObject()->AddComponent<Recorder>();
    Button* b = back->sceneObject()->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Step(); // Start

    struct Case {
        const char* name;
        Vec2 press, release;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        {"front covers the overlap", {120, 100}, {120, 100}, {"front.down", "front.up", "front.click"}},
        {"only the back is under the pointer", {60, 100}, {60, 100}, {"back.down", "back.up", "back.click"}},
        {"release elsewhere: no click", {60, 100}, {170, 100}, {"back.down", "back.up"}},
        {"nothing under the pointer", {600, 600}, {600, 600}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // In the third case the press is on back and the release over front. The up still goes to
        // back, which took the press, front gets nothing, and no click is raised.
        Mouse(c.press, true);
        Input::SetMousePosition(Vec3(c.release.x, c.release.y, 0));
        Mouse(c.release, false);
        EXPECT_EQ(log, c.expected);
    }
    // Of the four cases only the second clicks back: the first is covered by front, the third
    // releases elsewhere and the fourth hits nothing.
    EXPECT_EQ(clicks, 1); // the button shares the back's object

    // A child without a handler passes the press to the nearest parent with one.
    SceneObject* icon = MakeImage("icon", back->sceneObject(), {50, 50}, {20, 20})->sceneObject();
    (void)icon;
    log.clear();
    Click({60, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"back.down", "back.up", "back.click"}));
    EXPECT_EQ(clicks, 2);

    // A non-interactable button takes the press but does not fire.
    b->setInteractable(false);
    Click({60, 100});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiEventsTest, RaycastTargetsGroupsAndMasks) {
    SceneObject* root = canvas->sceneObject();
    // Both images have the same rectangle, so only their order decides: the later sibling is on
    // top. Each setting below is put back before the next one is tried.
    Image* back = MakeImage("back", root, {100, 100}, {100, 100});
    Image* front = MakeImage("front", root, {100, 100}, {100, 100});
    (void)back;
    EXPECT_EQ(Top({100, 100}), "front");
    front->raycastTarget = false;
    EXPECT_EQ(Top({100, 100}), "back");
    front->raycastTarget = true;
    CanvasGroup* g = CanvasGroup::GetOrAdd(front->sceneObject());
    EXPECT_EQ(CanvasGroup::GetOrAdd(front->sceneObject()), g); // added once
    // The group takes its image out of ray casts although the image's own raycastTarget is on.
    g->blocksRaycasts = false;
    EXPECT_EQ(Top({100, 100}), "back");
    g->blocksRaycasts = true;
    front->sceneObject()->SetActive(false);
    EXPECT_EQ(Top({100, 100}), "back");
    front->sceneObject()->SetActive(true);

    // A child outside its parent's mask is not hit outside the mask's rectangle.
    front->sceneObject()->AddComponent<Mask>();
    // The spill spans x 110..170 on screen, the mask 50..150.
    MakeImage("spill", front->sceneObject(), {90, 50}, {60, 20});
    EXPECT_EQ(Top({120, 100}), "spill");
    // x = 160 is inside the spill but outside the mask. It is also outside back, which ends at
    // 150, so nothing else answers.
    EXPECT_EQ(Top({160, 100}), "");
}

TEST_F(UiEventsTest, RaycastsThroughNestedCanvasesInSortOrder) {
    SceneObject* root = canvas->sceneObject();
    // Drawn later in the root canvas, but the nested canvas overrides its sorting above it.
    Canvas* nested = MakeCanvas("Nested", 5, root);
    // Filling the root makes positions in the nested canvas equal to screen positions, so both
    // images can share the same rectangle.
    Stretch(nested->sceneObject());
    nested->overrideSorting = true;
    Image* inNested = MakeImage("inNested", nested->sceneObject(), {100, 100}, {100, 100});
    (void)inNested;
    MakeImage("later", root, {100, 100}, {100, 100});

    // A nested canvas without its own raycaster is cast by its root's.
    SceneObject* plain = SceneObject::Create("Plain");
    plain->transform()->SetParent(root->transform(), false);
    // This canvas gets no GraphicRaycaster, unlike the ones from MakeCanvas.
    plain->AddComponent<Canvas>();
    Stretch(plain);
    MakeImage("inPlain", plain, {400, 100}, {50, 50});

    auto hits = events->RaycastAll({100, 100});
    // A cast returns what lies under the point and not just the front object; the covered image
    // comes second.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "inNested");
    EXPECT_EQ(hits[1].gameObject->name(), "later");
    EXPECT_EQ(Top({400, 100}), "inPlain");

    // Without the override the drawing order decides.
    nested->overrideSorting = false;
    EXPECT_EQ(Top({100, 100}), "later");

    // A second root canvas with a higher order sits above everything.
    Canvas* top = MakeCanvas("Top", 10);
    MakeImage("onTop", top->sceneObject(), {100, 100}, {10, 10});
    EXPECT_EQ(Top({100, 100}), "onTop");
    // Now below the first root canvas, whose order is 0, so its image no longer wins.
    top->setSortingOrder(-1);
    EXPECT_EQ(Top({100, 100}), "later");

    // A canvas seen through a camera lies below the overlays.
    FlatCamera cam;
    // The order of 100 is higher than any other here, to show that it does not lift a camera
    // canvas above the overlays.
    Canvas* world = MakeCanvas("World", 100);
    world->renderMode = RenderMode::WorldSpace;
    world->setWorldCamera(&cam);
    world->rectTransform()->setPosition(Vec3(0, 0, 0)); // it was fitted to the screen as an overlay
    world->rectTransform()->setSizeDelta(Vec2(2000, 2000));
    // The canvas's lower-left corner is at -1000, so an offset of 1100 puts the centre at 100 and
    // the image covers 50 to 150 in x and y.
    Image* inWorld = MakeImage("inWorld", world->sceneObject(), {1100, 1100}, {100, 100});
    // Corner 0 is the lower-left one; its z of 10 is the depth that FlatCamera returns for z = 0.
    EXPECT_EQ(inWorld->rectTransform()->GetScreenCorners()[0], Vec3(50, 50, 10));
    EXPECT_EQ(Top({100, 100}), "later");
    // The point is inside the world canvas, but a canvas without a graphic at that point gives no
    // hit.
    EXPECT_EQ(Top({700, 700}),
              ""); // the world canvas spans -1000..1000; inWorld sits at 100 around its centre
    EXPECT_EQ(Top({100 + 0, 100 + 0}), "later");
    // This point misses onTop, which covers only 95 to 105, but hits both overlay images and
    // inWorld. The world image comes last in spite of its order.
    auto all = events->RaycastAll({120, 120});
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().gameObject->name(), "inWorld");
}

TEST_F(UiEventsTest, DragCancelsTheClick) {
    Image* img = MakeImage("panel", canvas->sceneObject(), {300, 300}, {200, 200});
    img->sceneObject()->AddComponent<Recorder>();
    Step();
    Mouse({300, 300}, true);
    Input::SetMousePosition(Vec3(305, 300, 0)); // under the threshold of 10 pixels
    // Five pixels from the press: no begin is recorded and the press could still become a click.
    Step();
    Input::SetMousePosition(Vec3(330, 300, 0));
    // Thirty pixels from the press passes the threshold, and begin and the first drag both arrive
    // in this frame.
    Step();
    // The pointer is still over the panel, yet no click follows, because the press has become a
    // drag. The up comes before the end.
    Mouse({340, 300}, false);
    // The release frame ends the drag before any move is seen.
    EXPECT_EQ(log,
              (std::vector<std::string>{"panel.down", "panel.begin", "panel.drag", "panel.up", "panel.end"}));
}

TEST_F(UiEventsTest, PointerAndTouchOverUi) {
    MakeImage("panel", canvas->sceneObject(), {300, 300}, {200, 200});
    // The panel covers 200 to 400 in both directions. The query reads the current input directly,
    // so no frame is run between the moves.
    Input::SetMousePosition(Vec3(300, 300, 0));
    EXPECT_TRUE(events->IsPointerOverGameObject());
    Input::SetMousePosition(Vec3(900, 300, 0));
    EXPECT_FALSE(events->IsPointerOverGameObject());

    Touch t;
    t.fingerId = 3;
    t.position = Vec2(310, 290);
    Input::SetTouches({t});
    EXPECT_TRUE(events->IsPointerOverGameObject(3));
    EXPECT_FALSE(events->IsPointerOverGameObject(4)); // no such finger
    t.position = Vec2(900, 290);
    // The touch list holds its own value, so a change to t has to be handed over again.
    Input::SetTouches({t});
    EXPECT_FALSE(events->IsPointerOverGameObject(3));
    // The static accessor must give the instance created in SetUp.
    EXPECT_EQ(EventSystem::current(), events);
}

TEST_F(UiEventsTest, TouchTapClicks) {
    Image* img = MakeImage("panel", canvas->sceneObject(), {300, 300}, {200, 200});
    img->sceneObject()->AddComponent<Recorder>();
    Step();
    Touch t;
    t.fingerId = 0;
    t.position = Vec2(300, 300);
    t.phase = TouchPhase::Began;
    Input::SetTouches({t});
    // The touch needs one frame as Began and another as Ended, and it raises the same three
    // callbacks as a mouse click.
    Step();
    t.phase = TouchPhase::Ended;
    Input::SetTouches({t});
    Step();
    Input::SetTouches({});
    EXPECT_EQ(log, (std::vector<std::string>{"panel.down", "panel.up", "panel.click"}));
    // The pointer record of a finger is dropped once its touch has ended.
    EXPECT_EQ(events->GetPointerData(0), nullptr);
}

TEST_F(UiEventsTest, ScalerAndRootCanvasFitTheScreen) {
    CanvasScaler* scaler = canvas->sceneObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Width gives 1280 / 640 = 2 and height 720 / 360 = 2. With equal ratios the scale is 2
    // however they are weighted.
    scaler->referenceResolution = Vec2(640, 360);
    scaler->matchWidthOrHeight = 0.5f;
    // Applies the scaler settings right away instead of waiting for a frame.
    canvas->UpdateRootRect();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    // The rectangle is measured in canvas units, so it is the screen size divided by the scale;
    // the world corners below are in pixels.
    EXPECT_EQ(canvas->rectTransform()->rect().size(), Vec2(640, 360));
    auto corners = canvas->rectTransform()->GetWorldCorners();
    EXPECT_EQ(corners[0], Vec3(0, 0, 0));
    EXPECT_EQ(corners[2], Vec3(1280, 720, 0));
    // An element at canvas units (100, 50) from the lower-left corner is at twice that on screen.
    Image* img = MakeImage("img", canvas->sceneObject(), {100, 50}, {10, 10});
    auto sc = img->rectTransform()->GetScreenCorners();
    // The lower-left corner is at (95, 45) in canvas units, and doubling gives (190, 90).
    EXPECT_EQ(sc[0], Vec3(190, 90, 0));
    EXPECT_EQ(Top({200, 100}), "img");
}

TEST_F(UiEventsTest, TogglesInAGroup) {
    SceneObject* root = canvas->sceneObject();
    // This object has no Canvas or Image to bring a RectTransform with it, so it is created with
    // one; Stretch depends on that.
    SceneObject* go = SceneObject::CreateWith<RectTransform>("Group");
    go->transform()->SetParent(root->transform(), false);
    Stretch(go);
    ToggleGroup* group = go->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The toggles sit at x = 100, 200 and 300 and are 50 wide, so they do not overlap and each
        // click reaches one of them.
        Image* img = MakeImage("t" + std::to_string(i), go, {100.0f + 100.0f * i, 100}, {50, 50});
        Toggle* t = img->sceneObject()->AddComponent<Toggle>();
        t->setGroup(group);
        t->onValueChanged.AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    Step(); // the group starts: without switching off, the first one goes on
    EXPECT_TRUE(toggles[0]->isOn());
    // Drops what the group's start recorded, so the next list holds only the effects of the click.
    changes.clear();
    Click({200, 100});
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    // The old toggle reports off before the new one reports on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
    changes.clear();
    // The click still notifies with the unchanged value, which is the "1+" in the last list of
    // this test.
    Click({200, 100}); // the only one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    group->allowSwitchOff = true;
    Click({200, 100});
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
    // Leaves no entry: the final list holds only the refused switch-off and the real one.
    toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes, (std::vector<std::string>{"1+", "1-"}));
}

TEST_F(UiEventsTest, ButtonStatesFollowThePointer) {
    Image* img = MakeImage("btn", canvas->sceneObject(), {300, 300}, {100, 100});
    Button* b = img->sceneObject()->AddComponent<Button>();
    // Clearly different colours, so the image's tint alone shows which state the button is in.
    b->colors.highlightedColor = Color(0, 1, 0, 1);
    b->colors.pressedColor = Color(1, 0, 0, 1);
    Step();
    // The button found the image on its own object; the test never assigns one.
    EXPECT_EQ(b->targetGraphic(), img);
    Input::SetMousePosition(Vec3(300, 300, 0));
    Step();
    EXPECT_TRUE(b->isPointerInside());
    // The full colour is expected after a single frame.
    EXPECT_EQ(img->rendererColor(), Color(0, 1, 0, 1));
    Mouse({300, 300}, true);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(img->rendererColor(), Color(1, 0, 0, 1));
    // The pointer is still inside after the release, and the state is Selected: selection takes
    // priority over the highlight.
    Mouse({300, 300}, false);
    EXPECT_EQ(events->currentSelectedGameObject(), img->sceneObject());
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected);
    Input::SetMousePosition(Vec3(900, 300, 0));
    Step();
    EXPECT_FALSE(b->isPointerInside());
    // Pressing empty space drops the selection.
    Mouse({900, 300}, true);
    Mouse({900, 300}, false);
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(img->rendererColor(), Color::white());
    // A group that stops interaction disables the control.
    CanvasGroup::GetOrAdd(canvas->sceneObject())->interactable = false;
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
    int clicks = 0;
    // Added only now, so the earlier click on the enabled button is not counted.
    b->onClick.AddListener([&] { ++clicks; });
    Click({300, 300});
    EXPECT_EQ(clicks, 0);
}
