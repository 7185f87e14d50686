// The helpers that work on the scene: pointer and touch over the UI, physics picks under the
// pointer, screen rectangles of UI elements, hex-direction rotation, the input-field emoji filter,
// destroy callbacks and script files.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/CommonTypes.h"
#include "common/DestroyCallback.h"
#include "common/EmojiFilter.h"
#include "common/Util.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"

using namespace engine;
using Ostrel::Util;

namespace {

// Puts real scene objects under the static helpers. The builders place canvases, images and
// cameras on a screen of known size, so each expected number can be worked out by hand. Mouse and
// touch state is static in Input and not owned by the fixture, which is why it is cleared on both
// sides of a test.
class UtilSceneTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Without this, a touch or mouse position set by an earlier test in the same process would
        // decide the pointer answers here.
        Input::Reset();
    }
    void TearDown() override {
        // Cleared before the base fixture goes down, the reverse of the order in SetUp.
        Input::Reset();
        EngineTest::TearDown();
    }

public:
    // An overlay canvas over the 1280 x 720 screen (world units are pixels) with its raycaster.
    SceneObject* MakeCanvas() {
        SceneObject* o = SceneObject::Create("Canvas");
        o->AddComponent<Canvas>();
        o->AddComponent<GraphicRaycaster>();
        return o;
    }
    // An image anchored at the canvas's lower-left corner, centred on `centre`.
    Image* MakeImage(SceneObject* canvas, Vec2 centre, Vec2 size) {
        SceneObject* o = SceneObject::Create("Image");
        Image* img = o->AddComponent<Image>();
        o->transform()->SetParent(canvas->transform(), false);
        RectTransform* rt = img->rectTransform();
        // With both anchors at (0, 0) the anchored position counts from the canvas's lower-left
        // corner. A centre of (100, 100) with a size of (50, 50) then covers 75 to 125 on both
        // axes, in screen pixels.
        rt->setAnchorMin(Vec2(0, 0));
        rt->setAnchorMax(Vec2(0, 0));
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(centre);
        return img;
    }
    Camera* MakeCamera(Vec3 position, const std::string& tag = "MainCamera") {
        SceneObject* o = SceneObject::Create("Camera");
        // The tag decides whether Util::Raycast can use this camera, since it looks for the main
        // camera itself. Tests that hand a camera over as an argument pass another tag.
        o->setTag(tag);
        o->transform()->setPosition(position);
        return o->AddComponent<Camera>();
    }
    // Looks along +z with one world unit per screen pixel: world (x, y) is screen (x, y).
    Camera* MakePixelCamera() {
        // The camera stands at the middle of the screen, and the orthographic size is half the
        // visible height: 360 up and 360 down give 720 units for 720 pixels. World y = 0 is
        // therefore the bottom row and y = 720 the top.
        Camera* c = MakeCamera(Vec3(640, 360, -10), "Untagged");
        c->setOrthographic(true);
        c->setOrthographicSize(360);
        return c;
    }
    static void Mouse(float x, float y) { Input::SetMousePosition(Vec3(x, y, 0)); }
    static void ExpectNear(Vec2 got, Vec2 want) {
        EXPECT_NEAR(got.x, want.x, 1e-3f);
        EXPECT_NEAR(got.y, want.y, 1e-3f);
    }
    static Touch TouchAt(int finger, Vec2 p) {
        Touch t;
        t.fingerId = finger;
        t.position = t.rawPosition = p;
        return t;
    }
};

} // namespace

TEST_F(UtilSceneTest, CommonRoateFromDirSetsTheYaw) {
    // Directions 0 to 5 step by -60 degrees from 90, so direction 1 gives 30, direction 3 gives
    // -90 (written as 270) and direction 5 gives -210 (written as 150). Anything outside that
    // range, such as -1, 6 or 7, falls back to the yaw of direction 0.
    const struct {
        int dir;
        float yaw;
    } cases[] = {{0, 90}, {1, 30}, {2, -30}, {3, 270}, {4, 210}, {5, 150}, {7, 90}, {-1, 90}, {6, 90}};
    SceneObject* model = SceneObject::Create("Model");
    for (const auto& c : cases) {
        // Whatever the model's rotation was before, the result only depends on the direction.
        model->transform()->setLocalEulerAngles(Vec3(10, 20, 30));
        Util::CommonRoateFromDir(model, c.dir);
        const Quat expected = Quat::Euler(0, c.yaw, 0);
        // Compares rotations by the angle between them, because Euler values are not unique: -90
        // and 270 are one rotation but different numbers.
        EXPECT_LT(Quat::Angle(model->transform()->localRotation(), expected), 0.01f) << c.dir;
    }
    EXPECT_THROW(Util::CommonRoateFromDir(nullptr, 1), std::invalid_argument);
}

TEST_F(UtilSceneTest, RaycastHitsTheBoxUnlessTheUiIsInTheWay) {
    MakeCamera(Vec3(0, 0, -10)); // perspective, screen centre looks at the origin
    SceneObject* box = SceneObject::Create("Box");
    box->AddComponent<BoxCollider>()->setSize(Vec3(2, 2, 2));
    struct Case {
        const char* name;
        bool eventSystem;
        bool imageOverCentre;
        Vec2 mouse;
        bool hit;
    };
    // The four cases separate the two reasons for a miss: UI under the pointer, and nothing under
    // it in the world. The first case also shows that a missing event system counts as no UI, not
    // as an error.
    const Case cases[] = {
        {"no event system", false, false, {640, 360}, true},
        {"UI elsewhere", true, false, {640, 360}, true},
        {"UI over the box", true, true, {640, 360}, false},
        {"pointer off the box", true, false, {10, 10}, false},
    };
    // The box and the camera are shared by all cases, while the event system and canvas are built
    // and destroyed inside each pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* es = nullptr;
        SceneObject* canvas = nullptr;
        if (c.eventSystem) {
            es = SceneObject::Create("EventSystem");
            es->AddComponent<EventSystem>();
            canvas = MakeCanvas();
            // Over the centre the image covers x 615 to 665 and y 335 to 385, which holds the
            // pointer at (640, 360). Moved to (100, 100) it covers 75 to 125, clear of both that
            // pointer and the one at (10, 10).
            MakeImage(canvas, c.imageOverCentre ? Vec2(640, 360) : Vec2(100, 100), Vec2(50, 50));
        }
        Mouse(c.mouse.x, c.mouse.y);
        RaycastHit hit;
        hit.distance = -1.0f; // a stale record must not survive
        EXPECT_EQ(Util::Raycast(hit), c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.collider, box->GetComponent<BoxCollider>());
            // The box reaches from -1 to 1, so its front face is 9 units from the camera at z =
            // -10. The ray starts at the near plane, 0.3 further on, which leaves 8.7.
            EXPECT_NEAR(hit.distance, 9.0f - 0.3f, 1e-3f); // from the near plane
            EXPECT_NEAR(hit.point.z, -1.0f, 1e-3f);
        } else {
            // A miss must overwrite the caller's record with an empty one, so the -1 written above
            // may not be left in it.
            EXPECT_EQ(hit.collider, nullptr);
            EXPECT_EQ(hit.distance, 0.0f);
        }
        if (es) {
            // Has to be immediate: Engine::Destroy waits for the next step, and the leftover event
            // system and canvas would then still be there for the next case.
            Engine::DestroyImmediate(es);
            Engine::DestroyImmediate(canvas);
        }
    }
}

TEST_F(UtilSceneTest, RaycastWithoutMainCameraFails) {
    RaycastHit hit;
    // A missing main camera is raised as an error and not reported as a plain miss, so callers can
    // tell the two apart.
    EXPECT_THROW(Util::Raycast(hit), std::invalid_argument);
}

TEST_F(UtilSceneTest, PointerAndTouchOverUi) {
    EXPECT_FALSE(Util::IsPointerOverUIObject()); // no event system
    // The touch lies where the image will be created later, so only the missing event system can
    // make the answer false.
    Input::SetTouches({TouchAt(3, Vec2(100, 100))});
    EXPECT_FALSE(Util::IsTouchOverUIObject()); // no event system either

    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    MakeImage(MakeCanvas(), Vec2(100, 100), Vec2(50, 50));
    // The image covers 75 to 125 on both axes. In the third case the mouse is off it but the touch
    // at (110, 90) is on it, so both answers are true. In the fourth the mouse and the second
    // touch are on it, yet the first touch at (300, 300) decides both answers.
    const struct {
        Vec2 mouse;
        std::vector<Vec2> touches;
        bool pointer;
        bool touch;
    } cases[] = {
        {{100, 100}, {}, true, false},
        {{300, 300}, {}, false, false},
        // While a touch is listed, the pointer is the first touch.
        {{300, 300}, {{110, 90}}, true, true},
        {{100, 100}, {{300, 300}, {100, 100}}, false, false}, // only the first touch counts
    };
    for (const auto& c : cases) {
        Mouse(c.mouse.x, c.mouse.y);
        std::vector<Touch> touches;
        for (size_t i = 0; i < c.touches.size(); ++i) {
            // Finger ids start at 5, so "first touch" has to mean first in the list and not finger
            // 0.
            touches.push_back(TouchAt(static_cast<int>(i) + 5, c.touches[i]));
        }
        // Set even when the list is empty, which clears the touch left by the previous case or by
        // the check at the top.
        Input::SetTouches(touches);
        EXPECT_EQ(Util::IsPointerOverUIObject(), c.pointer);
        EXPECT_EQ(Util::IsTouchOverUIObject(), c.touch);
    }
}

TEST_F(UtilSceneTest, ScreenRectPositionAndAnchoredPosition) {
    SceneObject* canvas = MakeCanvas();
    RectTransform* rt = MakeImage(canvas, Vec2(100, 100), Vec2(100, 50))->rectTransform();
    Camera* cam = MakePixelCamera();

    // The element is 100 x 50 around (100, 100), so it spans x 50 to 150 and y 75 to 125. The
    // rectangle is given by its lower corner and its size.
    const Rect r = Util::GetScreenRect(rt, cam);
    EXPECT_NEAR(r.x, 50, 1e-3f);
    EXPECT_NEAR(r.y, 75, 1e-3f);
    EXPECT_NEAR(r.width, 100, 1e-3f);
    EXPECT_NEAR(r.height, 50, 1e-3f);
    ExpectNear(Util::GetScreenPosition(rt, cam), Vec2(100, 100));

    // A turned element still gives the rectangle that holds its corners.
    rt->setLocalEulerAngles(Vec3(0, 0, 90));
    // A quarter turn swaps the extents: 25 to each side and 50 up and down, hence x 75 to 125 and
    // y 50 to 150.
    const Rect turned = Util::GetScreenRect(rt, cam);
    EXPECT_NEAR(turned.x, 75, 1e-3f);
    EXPECT_NEAR(turned.y, 50, 1e-3f);
    EXPECT_NEAR(turned.width, 50, 1e-3f);
    EXPECT_NEAR(turned.height, 100, 1e-3f);
    // Turned back because the points below are expected along unrotated axes; at 90 degrees the
    // offsets would come out with x and y exchanged.
    rt->setLocalEulerAngles(Vec3(0, 0, 0));

    // The local value is the screen point minus the element's centre: (110, 90) - (100, 100) =
    // (10, -10). The last point lies far outside the element and must be neither clamped nor
    // refused.
    const struct {
        Vec2 screen;
        Vec2 local;
    } points[] = {{{100, 100}, {0, 0}}, {{110, 90}, {10, -10}}, {{400, 300}, {300, 200}}}; // outside too
    for (const auto& p : points) {
        ExpectNear(Util::GetAnchoredPosition(rt, p.screen, cam), p.local);
        ExpectNear(Util::GetAnchoredPosition(rt, p.screen, nullptr), p.local); // overlay: no camera
    }
    EXPECT_THROW(Util::GetScreenRect(nullptr, cam), std::invalid_argument);
    // Unlike GetAnchoredPosition, which takes a null camera for an overlay canvas, the rectangle
    // and position helpers insist on one.
    EXPECT_THROW(Util::GetScreenRect(rt, nullptr), std::invalid_argument);
    EXPECT_THROW(Util::GetScreenPosition(rt, nullptr), std::invalid_argument);
    EXPECT_THROW(Util::GetAnchoredPosition(nullptr, Vec2(), cam), std::invalid_argument);
}

namespace {

// Builds a working input field with its label and an EmojiFilter on the same object. Tests then
// feed characters in as typing, as set text or through the edit events, and read what the field
// kept.
class EmojiFilterTest : public UtilSceneTest {
public:
    void SetUp() override {
        UtilSceneTest::SetUp();
        SceneObject* o = SceneObject::CreateWith<RectTransform>("Field");
        field = o->AddComponent<InputField>();
        SceneObject* label = SceneObject::CreateWith<RectTransform>("Text");
        label->transform()->SetParent(o->transform(), false);
        field->setTextComponent(label->AddComponent<Text>());
        // Added after the InputField, because the filter looks for the field on its own object
        // while it is being created and fails without one.
        filter = o->AddComponent<EmojiFilter>();
        field->ActivateInputField();
    }
    // Types one character into an empty field; true when the field kept it.
    bool Typed(const std::string& ch) {
        // Emptied without raising onValueChanged: the filter listens to that event and writes to
        // the field itself, which would mix its work into the check.
        field->SetTextWithoutNotify("");
        field->setCaretPosition(0);
        field->ProcessText(ch);
        // Compares the whole text, so a character that was dropped leaves "" and gives false.
        return field->text() == ch;
    }
    // Both components belong to the "Field" object and not to the fixture. Once a test destroys
    // the filter, its pointer may no longer be followed.
    InputField* field = nullptr;
    EmojiFilter* filter = nullptr;
};

} // namespace

TEST_F(EmojiFilterTest, DefaultPatternsDropEmojiAndDingbats) {
    // Cs is the surrogate category. In UTF-16 text each character above U+FFFF is a surrogate
    // pair, so the first pattern stands for all of those; the second drops one range of the basic
    // plane.
    EXPECT_EQ(filter->patterns, (std::vector<std::string>{"\\p{Cs}", "[\\u2702-\\u27B0]"}));
    EXPECT_EQ(filter->input(), field);
    // The cases sit on both sides of every boundary: U+2701 | U+2702 and U+27B0 | U+27B1 show that
    // both ends of the dingbat range are included, and U+FFFF | U+10000 shows where the surrogate
    // pattern begins.
    const struct {
        const char* name;
        const char* ch;
        bool kept;
    } cases[] = {
        {"letter", "a", true},
        {"digit", "7", true},
        {"CJK", "\xE4\xB8\xAD", true},
        {"U+2701 below the dingbats", "\xE2\x9C\x81", true},
        {"U+2702 first dingbat", "\xE2\x9C\x82", false},
        {"U+27B0 last dingbat", "\xE2\x9E\xB0", false},
        {"U+27B1 after them", "\xE2\x9E\xB1", true},
        {"U+FFFF", "\xEF\xBF\xBF", true},
        {"U+10000", "\xF0\x90\x80\x80", false},
        {"U+1F600", "\xF0\x9F\x98\x80", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Typed(c.ch), c.kept) << c.name;
    }
    // A text that is set goes through the same validator.
    field->setText("a\U0001F600\u2702b");
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(EmojiFilterTest, PatternsCanBeChanged) {
    // The argument does not choose what is removed; the whole list goes although no entry equals
    // "ignored".
    filter->ClearPatterns("ignored");
    EXPECT_TRUE(filter->patterns.empty());
    EXPECT_TRUE(Typed("\xF0\x9F\x98\x80")); // no patterns: everything passes
    filter->AddPatterns("[a-c]");
    EXPECT_FALSE(Typed("b"));
    EXPECT_TRUE(Typed("d"));
    // U+0064 is "d", which was accepted just before. The filter must notice a direct write to the
    // list, so compiled patterns cannot be refreshed in AddPatterns alone.
    filter->patterns.push_back("[\\u0064]"); // the field itself may be written
    EXPECT_FALSE(Typed("d"));
    // A broken pattern is accepted when added and only raises when a character is matched against
    // the list. "x" fits none of the earlier patterns, so none of them can answer first.
    filter->AddPatterns("[unclosed");
    EXPECT_THROW(filter->Matches(U'x'), std::invalid_argument);
}

TEST_F(EmojiFilterTest, EditEventsWriteTheirValueBack) {
    // Invoking the event by hand, with nothing typed, shows that it is the filter's listener that
    // writes the field: the value arrives filtered, "end" plus a face giving "end".
    field->onEndEdit.Invoke("end\xF0\x9F\x98\x80");
    EXPECT_EQ(field->text(), "end");
    field->onValueChanged.Invoke("changed");
    EXPECT_EQ(field->text(), "changed");
}

TEST_F(EmojiFilterTest, DestroyedFilterLeavesTheFieldAlone) {
    // Destroying the filter must detach both the validator and the event listeners. The face is
    // then kept, and the "x" sent with onEndEdit is not written over it.
    Engine::DestroyImmediate(filter);
    EXPECT_TRUE(Typed("\xF0\x9F\x98\x80"));
    field->onEndEdit.Invoke("x");
    EXPECT_EQ(field->text(), "\xF0\x9F\x98\x80");
}

TEST(EmojiFilterPattern, TranslatesTheDotNetForms) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"\\p{Cs}", "[\\x{10000}-\\x{10FFFF}]"},
        {"\\P{Cs}", "[^\\x{10000}-\\x{10FFFF}]"},
        {"[\\u2702-\\u27B0]", "[\\x{2702}-\\x{27B0}]"},
        {"[a\\p{Cs}]", "[a\\x{10000}-\\x{10FFFF}]"},
        {"[^\\P{Cs}]", "[^\\x{0}-\\x{FFFF}]"},
        {"[]\\p{Cs}]", "[]\\x{10000}-\\x{10FFFF}]"},
        {"\\\\u1234", "\\\\u1234"}, // an escaped backslash, then letters
        {"\\u12", "\\u12"},         // too short to be a \u escape
        {"\\p{L}", "\\p{L}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EmojiFilter::TranslatePattern(c.in), c.out) << c.in;
    }
}

TEST_F(UtilSceneTest, EmojiFilterWithoutInputFieldFailsItsCreation) {
    vtest::LogCapture log;
    // The call itself does not throw; the failed creation shows up as an error line naming the
    // missing component, so the capture has to be running beforehand.
    SceneObject::Create("Bare")->AddComponent<EmojiFilter>();
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "InputField")) << log.all();
}

TEST_F(UtilSceneTest, DestroyCallbacksRunOnceInOrderSkippingFailures) {
    SceneObject* o = SceneObject::Create("Holder");
    auto* dc = o->AddComponent<DestroyCallback>();
    std::vector<std::string> ran;
    // Kept as a named Action so that the same value can be added twice. The list keeps duplicates
    // and does not merge them.
    const DestroyCallback::Action twice([&] { ran.push_back("twice"); });
    dc->AddDestroyCallback([&] { ran.push_back("first"); });
    dc->AddDestroyCallback([&] {
        ran.push_back("fails");
        throw std::runtime_error("boom");
    });
    dc->AddDestroyCallback(twice);
    dc->AddDestroyCallback(twice);
    const DestroyCallback::Action removed([&] { ran.push_back("removed"); });
    dc->AddDestroyCallback(removed);
    dc->AddDestroyCallback([&] { ran.push_back("last"); });
    // Entries are found by comparing Action values, so a caller who wants to remove a callback
    // later must keep the Action it added.
    dc->RemoveDestroyCallback(removed);
    dc->RemoveDestroyCallback(DestroyCallback::Action([] {})); // not in the list: nothing happens
    // Six were added and one removed.
    ASSERT_EQ(dc->OnDestoryCBs.size(), 5u);

    // Started only now, so that just the lines written during the walk are counted.
    vtest::LogCapture log;
    dc->OnDestroy(); // scripts may call it directly
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "fails", "twice", "twice", "last"}));
    EXPECT_TRUE(dc->OnDestoryCBs.empty());
    EXPECT_TRUE(log.lines().empty()) << log.all(); // failures are skipped silently
    Engine::DestroyImmediate(o);                   // the list is empty now
    // Destroying the holder runs OnDestroy a second time. The count stays at 5 because the first
    // walk emptied the list.
    EXPECT_EQ(ran.size(), 5u);
}

TEST_F(UtilSceneTest, DestroyCallbacksRunWhenTheObjectIsDestroyed) {
    SceneObject* o = SceneObject::Create("Holder");
    int runs = 0;
    o->AddComponent<DestroyCallback>()->AddDestroyCallback([&] { ++runs; });
    // Only marks the object: the callbacks wait for the next step, so the count is still 0 on the
    // line after.
    Engine::Destroy(o);
    EXPECT_EQ(runs, 0);
    Step();
    EXPECT_EQ(runs, 1);
}

TEST_F(UtilSceneTest, DestroyCallbackChangingTheListEndsTheWalk) {
    const struct {
        const char* name;
        bool add; // else remove
    } cases[] = {{"adds", true}, {"removes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dc = SceneObject::Create("Holder")->AddComponent<DestroyCallback>();
        std::vector<std::string> ran;
        const DestroyCallback::Action other([&] { ran.push_back("other"); });
        // The component pointer is captured by value and everything else by reference, so the
        // action is valid only within this pass of the loop.
        dc->AddDestroyCallback([&, dc] {
            ran.push_back("changer");
            if (c.add) {
                dc->AddDestroyCallback(other);
            } else {
                dc->RemoveDestroyCallback(other);
            }
        });
        dc->AddDestroyCallback(other);
        // The changed list is noticed as soon as the changing callback returns. The walk stops
        // there, "other" does not run, and unlike a callback's own exception this error reaches
        // the caller.
        EXPECT_THROW(dc->OnDestroy(), std::logic_error);
        EXPECT_EQ(ran, std::vector<std::string>{"changer"});
        // Two entries were there: adding leaves 3 and removing leaves 1, the callback that made
        // the change included.
        EXPECT_EQ(dc->OnDestoryCBs.size(), c.add ? 3u : 1u); // not emptied
        dc->OnDestoryCBs.clear();                            // the actions refer to this loop's locals
    }
}

TEST_F(UtilSceneTest, ReadFileLogsThenReadsThroughTheLuaManager) {
    vtest::LogCapture log;
    // The name is logged before the reader is looked for, so even this failing call leaves a line.
    // It is the first of the three counted at the end.
    EXPECT_THROW(Util::ReadFile("main.lua"), std::logic_error); // no Lua manager yet
    EXPECT_TRUE(log.containsAt(LogLevel::Info, "ReadFile:main.lua"));

    std::vector<std::string> asked;
    Util::SetScriptFileReader([&](const std::string& name) -> std::optional<Util::Bytes> {
        asked.push_back(name);
        if (name == "missing.lua") {
            // An empty optional means "no such file" and passes through ReadFile unchanged, apart
            // from the exception for a missing reader.
            return std::nullopt;
        }
        return Util::Bytes{'o', 'k'};
    });
    EXPECT_EQ(Util::ReadFile("ui/panel.lua"), (Util::Bytes{'o', 'k'}));
    EXPECT_EQ(Util::ReadFile("missing.lua"), std::nullopt);
    // The reader gets the names exactly as the caller wrote them, with no folder or ending added.
    EXPECT_EQ(asked, (std::vector<std::string>{"ui/panel.lua", "missing.lua"}));
    EXPECT_EQ(log.count("ReadFile:"), 3u);
}

TEST_F(UtilSceneTest, TemplatesCanNameTheComponents) {
    // Lookup by name works from a registry, so registration has to come before Find.
    CommonTypes::Register();
    for (const char* name : {"EmojiFilter", "DestroyCallback"}) {
        const ComponentType* type = ComponentTypes::Find(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->make()->typeName(), name);
    }
}
