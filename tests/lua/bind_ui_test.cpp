// The UI and tweens as scripts see them: screens built from Lua, clicks through the event system
// reaching Lua listeners, value-changed and end-edit events, pointer over UI, value tweens and
// fades with a driven clock, and destroyed UI objects used from Lua.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LuaTestSupport.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/serial/EngineComponentTypes.h"
#include "lua/EngineBindings.h"

namespace {

using engine::Input;
using engine::Vec3;

// Base for the UI tests. Scripts go in through Run and are read back through Eval as text, so
// expected values are strings. What a later chunk needs must be a Lua global, since a chunk's
// locals are gone when it ends.
class BindUiTest : public ltest::ScriptedTest {
protected:
    void Prepare() override {
        engine::RegisterEngineComponentTypes();
        // The pixel coordinates in the tests hold for this resolution only. On an overlay canvas
        // one unit is one pixel, counted from the bottom left corner.
        engine::Screen::SetResolution(1280, 720);
        // Input is static state shared by the tests in the process. It is reset here and again in
        // TearDown so that a held button or a pointer position can't leak from one test into the
        // next.
        Input::Reset();
    }
    void Register(lua::Registry& reg) override { lua::RegisterEngine(reg); }
    void TearDown() override {
        lua.reset();
        Input::Reset();
        ltest::ScriptedTest::TearDown();
    }
    // Sets the pointer and button 0, then runs one frame, because the event system reacts to input
    // only when a frame is stepped.
    void Mouse(float x, float y, bool down) {
        Input::SetMousePosition(Vec3(x, y, 0));
        Input::SetMouseButton(0, down);
        Step();
    }
    // Press and release take a frame each. Setting both before a single Step would leave just the
    // released state to be seen, and no click would come of it.
    void Click(float x, float y) {
        Mouse(x, y, true);
        Mouse(x, y, false);
    }

    // An event system and an overlay canvas covering the 1280 x 720 screen, with a 200 x 80
    // button centred at (300, 200) that carries a label.
    static constexpr const char* kScreen = R"lua(
        local es = GameObject('EventSystem')
        es:AddComponent(EventSystem)
        local cv = GameObject('Canvas')
        canvas = cv:AddComponent(Canvas)
        cv:AddComponent(GraphicRaycaster)
        okObject = GameObject('Ok')
        okObject.transform:SetParent(cv.transform, false)
        okImage = okObject:AddComponent(Image)
        local rt = okObject.transform
        rt.anchorMin = Vector2(0, 0)
        rt.anchorMax = Vector2(0, 0)
        rt.sizeDelta = Vector2(200, 80)
        rt.anchoredPosition = Vector2(300, 200)
        okButton = okObject:AddComponent(Button)
        label = GameObject('Label')
        label.transform:SetParent(okObject.transform, false)
        labelText = label:AddComponent(Text)
        labelText.text = 'OK'
    )lua";

    std::unique_ptr<ltest::ScriptedState> lua;
};

TEST_F(BindUiTest, ButtonBuiltInLuaIsClickedThroughTheEventSystem) {
    Run(kScreen);
    // Both anchors sit on the same corner, so sizeDelta is the size itself: 200 by 80.
    EXPECT_EQ(Eval("return tostring(okObject.transform.rect.width) .. 'x' .. okObject.transform.rect.height"),
              "200x80");
    // The script never sets targetGraphic. The button takes the Image on its own object, which
    // kScreen adds before the Button.
    EXPECT_EQ(Eval("return okButton.targetGraphic == okImage"), "true");
    Run(R"lua(
        clicks = 0
        okButton.onClick:AddListener(function()
            clicks = clicks + 1
            seen = labelText.text
        end)
    )lua");
    // The count covers script listeners, and the check before the first click shows that adding
    // one doesn't call it.
    EXPECT_EQ(Eval("return okButton.onClick.listenerCount"), "1");

    Click(300, 200);
    EXPECT_EQ(Eval("return clicks"), "1");
    EXPECT_EQ(Eval("return seen"), "OK");

    // A press that ends outside the button is no click; a press elsewhere reaches nothing.
    Mouse(300, 200, true);
    // The button spans x 200 to 400 and y 160 to 240, so the press at (300, 200) is inside and
    // this release is well outside.
    Mouse(700, 600, false);
    Click(700, 600);
    EXPECT_EQ(Eval("return clicks"), "1");

    // Not interactable: no click. Listeners removed: no call.
    Run("okButton.interactable = false");
    Click(300, 200);
    EXPECT_EQ(Eval("return clicks"), "1");
    // Interactable is turned back on first, so that the missing call on the next click can only
    // come from the removed listeners.
    Run("okButton.interactable = true okButton.onClick:RemoveAllListeners()");
    Click(300, 200);
    EXPECT_EQ(Eval("return clicks .. ',' .. okButton.onClick.listenerCount"), "1,0");

    // Listeners by id.
    Run("local id = okButton.onClick:AddListener(function() clicks = clicks + 10 end) "
        "okButton.onClick:AddListener(function() clicks = clicks + 100 end) "
        "okButton.onClick:RemoveListener(id)");
    Click(300, 200);
    // The count stood at 1 and only the second listener is left, so 1 + 100 = 101. Removing the
    // wrong one would give 11, and removing none 111.
    EXPECT_EQ(Eval("return clicks"), "101");
}

// A canvas seen through a scene camera: placed in front of it, filling the view, and clicked
// through the camera's rays.
TEST_F(BindUiTest, CameraCanvasesTakeTheSceneCamera) {
    Run(kScreen);
    Run(R"lua(
        local camGo = GameObject('UiCam')
        camGo.transform.position = Vector3(0, 0, -10)
        uiCam = camGo:AddComponent(Camera)
        canvas.renderMode = RenderMode.ScreenSpaceCamera
        canvas.planeDistance = 100
        canvas.worldCamera = uiCam
        clicks = 0
        okButton.onClick:AddListener(function() clicks = clicks + 1 end)
    )lua");
    // The canvas was switched from overlay to camera mode above. A frame runs before its placement
    // is read.
    Step();
    EXPECT_EQ(Eval("return canvas.worldCamera == uiCam"), "true");
    // The camera stands at z = -10 and looks along +z, so a plane distance of 100 puts the canvas
    // at -10 + 100 = 90.
    EXPECT_EQ(Eval("return string.format('%.1f', canvas.transform.position.z)"), "90.0");
    // Corner 0 is the bottom left one: (300 - 100, 200 - 40) = (200, 160). Projected back through
    // the camera it lands on the same pixels as in overlay mode, which is why the clicks below can
    // reuse the overlay coordinates.
    EXPECT_EQ(Eval("local c = okObject.transform:GetWorldCorners() "
                   "local p = RectTransformUtility.WorldToScreenPoint(uiCam, c[0]) "
                   "return string.format('%.1f %.1f', p.x, p.y)"),
              "200.0 160.0");
    Click(300, 200);
    Click(100, 100);
    EXPECT_EQ(Eval("return clicks"), "1");
    // No Step follows. The last click left the pointer off the button at (100, 100), so the answer
    // must come from the position just set and not from the last frame.
    Input::SetMousePosition(Vec3(300, 200, 0));
    EXPECT_EQ(Eval("return EventSystem.current:IsPointerOverGameObject()"), "true");
    // A destroyed camera leaves the canvas without one.
    Run("GameObject.DestroyImmediate(uiCam.gameObject)");
    // Standard Lua doesn't call __eq when comparing an object with nil, so this is true only if
    // the property returns a real nil and not a wrapper around a dead camera.
    EXPECT_EQ(Eval("return canvas.worldCamera == nil"), "true");
}

// A world-space canvas without a camera of its own is seen through the main camera.
TEST_F(BindUiTest, WorldCanvasesUseTheMainCamera) {
    // With a 90 degree field of view at distance 10 the view is 2 * 10 * tan(45) = 20 units high.
    // 720 pixels over 20 units is 36 pixels per unit, hence 72 for the sign.
    Run(R"lua(
        GameObject('EventSystem'):AddComponent(EventSystem)
        local camGo = GameObject('Main')
        camGo.tag = 'MainCamera'
        camGo.transform.position = Vector3(0, 0, -10)
        camGo:AddComponent(Camera).fieldOfView = 90
        local cv = GameObject('World')
        cv:AddComponent(Canvas).renderMode = RenderMode.WorldSpace
        cv:AddComponent(GraphicRaycaster)
        cv.transform.sizeDelta = Vector2(4, 4)
        cv.transform.position = Vector3(0, 0, 0)
        local sign = GameObject('Sign')
        sign.transform:SetParent(cv.transform, false)
        sign:AddComponent(Image)
        sign.transform.sizeDelta = Vector2(2, 2)
        hits = 0
        sign:AddComponent(Button).onClick:AddListener(function() hits = hits + 1 end)
    )lua");
    // The 2 x 2 sign spans 72 pixels around the screen centre.
    Click(640, 360);
    // The sign covers x 604 to 676 and y 324 to 396. This click is inside it, while the next one
    // at x = 690 is past the right edge, so two of the three count.
    Click(660, 380);
    Click(690, 360);
    EXPECT_EQ(Eval("return hits"), "2");
}

TEST_F(BindUiTest, AFailingListenerIsLoggedAndTheFrameGoesOn) {
    Run(kScreen);
    Run("okButton.onClick:AddListener(function() error('listener broke') end)");
    // The capture must exist before the click, since the listener runs and fails during the frames
    // that Click steps.
    vtest::LogCapture log;
    Click(300, 200);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "listener broke")) << log.all();
    // One more frame after the error shows that the failed listener left the loop able to run.
    Step();
}

TEST_F(BindUiTest, PointerOverUiAndRectangleConversions) {
    Run(kScreen);
    struct Case {
        float x, y;
        const char* over;
    };
    // The second and third points straddle the button's edges: (201, 161) is one pixel inside the
    // bottom left corner at (200, 160), and x = 199 is one pixel outside the left edge.
    const Case cases[] = {{300, 200, "true"}, {201, 161, "true"}, {199, 200, "false"}, {1000, 700, "false"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Input::SetMousePosition(Vec3(c.x, c.y, 0));
        EXPECT_EQ(Eval("return EventSystem.current:IsPointerOverGameObject()"), c.over);
        // Pointer id -1 is the mouse, so it must agree with the call that takes no id.
        EXPECT_EQ(Eval("return EventSystem.current:IsPointerOverGameObject(-1)"), c.over);
    }
    // A finger that is not down is not over anything.
    EXPECT_EQ(Eval("return EventSystem.current:IsPointerOverGameObject(0)"), "false");

    // Local points are measured from the pivot at the button's centre: (350 - 300, 210 - 200) =
    // (50, 10). A nil camera is right for an overlay canvas.
    EXPECT_EQ(Eval("local ok, p = RectTransformUtility.ScreenPointToLocalPointInRectangle("
                   "okObject.transform, Vector2(350, 210), nil) return tostring(ok) .. tostring(p)"),
              "true(50.00, 10.00)");
    // Here the camera argument is left out, and in the next check it is an explicit nil. Both
    // forms must be accepted.
    EXPECT_EQ(Eval("return RectTransformUtility.RectangleContainsScreenPoint(okObject.transform, "
                   "Vector2(390, 230))"),
              "true");
    EXPECT_EQ(Eval("return RectTransformUtility.RectangleContainsScreenPoint(okObject.transform, "
                   "Vector2(401, 200), nil)"),
              "false");
    // The result is a zero-based array with a Length, not a Lua sequence. Corner 0 is bottom left
    // and corner 2 is top right.
    EXPECT_EQ(
        Eval("local c = okObject.transform:GetWorldCorners() return c.Length .. tostring(c[0]) .. tostring(c[2])"),
        "4(200.00, 160.00, 0.00)(400.00, 240.00, 0.00)");
    // The out-parameter form fills the given sequence, or the given array.
    EXPECT_EQ(
        Eval("local t = {} local r = okObject.transform:GetWorldCorners(t) return rawequal(t, r) and #t"),
        "4");
    // Corner 2 is overwritten with zeros first, so finding (400, 240) there again proves that the
    // array was refilled and not just handed back.
    EXPECT_EQ(Eval("local a = okObject.transform:GetWorldCorners() a[2] = Vector3(0, 0, 0) "
                   "local r = okObject.transform:GetWorldCorners(a) return tostring(r == a) .. tostring(a[2])"),
              "true(400.00, 240.00, 0.00)");
}

TEST_F(BindUiTest, TogglesAndInputFieldsReportTheirChanges) {
    Run(kScreen);
    // The listeners run inside the assignments, with no frame stepped, so the log holds the events
    // in the order the statements cause them.
    Run(R"lua(
        log = {}
        local function note(s) log[#log + 1] = s end
        local group = GameObject('Group'):AddComponent(ToggleGroup)
        local function toggle(name)
            local o = GameObject(name)
            o.transform:SetParent(canvas.transform, false)
            o:AddComponent(Image)
            local t = o:AddComponent(Toggle)
            t.group = group
            t.onValueChanged:AddListener(function(on) note(name .. '=' .. tostring(on)) end)
            return t
        end
        a = toggle('A')
        b = toggle('B')
        a.isOn = true
        b.isOn = true
        b:SetIsOnWithoutNotify(false)

        local f = GameObject('Field')
        f.transform:SetParent(canvas.transform, false)
        f:AddComponent(Image)
        field = f:AddComponent(InputField)
        field.onValueChanged:AddListener(function(s) note('changed:' .. s) end)
        field.onEndEdit:AddListener(function(s) note('end:' .. s) end)
        field.characterLimit = 4
        field.text = 'hello'
        field.text = 'hell'
        field.contentType = InputField.ContentType.IntegerNumber
        field.text = '12ab'
        field.onValidateInput = function(text, index, ch)
            if ch == string.byte('x') then return 0 end
            return ch
        end
        field.text = '1x2'
        field:ActivateInputField()
        field:DeactivateInputField()
    )lua");
    // Turning B on makes the group turn A off first, so A=false comes before B=true. The limit of
    // 4 cuts 'hello' to 'hell', and setting 'hell' again is no change. Integer content keeps '12'
    // of '12ab'. The validator returns 0 to drop the x of '1x2', which leaves '12' once more.
    // Deactivating the field then fires the end event.
    EXPECT_EQ(Eval("return table.concat(log, ' ')"), "A=true A=false B=true changed:hell changed:12 end:12");
    // The group keeps its last toggle on; a text the validator reduces to the same one fires nothing.
    EXPECT_EQ(Eval("return field.text .. ',' .. tostring(a.isOn) .. ',' .. tostring(b.isOn)"),
              "12,false,true");
}

TEST_F(BindUiTest, TweensRunWithTheDrivenClock) {
    Run(R"lua(
        value = 0
        done = 0
        tw = Tweens.To(function() return value end, function(v) value = v end, 8, 0.4)
            :SetEase(Ease.Linear)
            :OnComplete(function() done = done + 1 end)
        eased = 0
        Tweens.To(function() return eased end, function(v) eased = v end, 8, 0.4)
    )lua");
    EXPECT_EQ(Eval("return value"), "0"); // nothing in the frame that made it
    // A linear tween from 0 to 8 over 0.4 s gains 2 in each 0.1 s step. The fifth entry is past
    // the end and must stay at 8.
    const char* linear[] = {"2", "4", "6", "8", "8"};
    // The second tween sets no ease, so this is the default curve, 8 * (1 - (1 - t)^2). At t =
    // 0.25 that is 8 * (1 - 0.5625) = 3.5, and at t = 0.5 it is 6.
    const char* outQuad[] = {"3.5", "6", "7.5", "8", "8"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Step(0.1f);
        // The %g format rounds to six digits, which hides the small float error of adding up 0.1 s
        // steps.
        EXPECT_EQ(Eval("return string.format('%g', value)"), linear[i]);
        EXPECT_EQ(Eval("return string.format('%g', eased)"), outQuad[i]);
    }
    // The callback ran once although a step followed the end. The handle stays usable after that:
    // no longer active, but complete.
    EXPECT_EQ(Eval("return done .. ',' .. tostring(tw:IsActive()) .. ',' .. tostring(tw:IsComplete())"),
              "1,false,true");

    // The close-button fade: a group fades to 0 over 0.2 s and then the panel goes.
    Run(R"lua(
        panel = GameObject('Panel')
        group = panel:AddComponent(CanvasGroup)
        Tweens.Fade(group, 0, 0.2):SetEase(Ease.Linear):OnComplete(function() GameObject.Destroy(panel) end)
    )lua");
    // Alpha starts at 1, so half of the 0.2 s fade leaves 0.5.
    Step(0.1f);
    EXPECT_EQ(Eval("return string.format('%g', group.alpha)"), "0.5");
    // This step brings the clock to the end of the fade, and the next leaves a frame over, so the
    // check doesn't rely on Destroy taking effect in the frame that called it.
    Step(0.1f);
    Step(0.1f);
    EXPECT_EQ(Eval("return GameObject.Find('Panel') == nil"), "true");

    // Vector tweens, kill by target, and a tween killed with completion jumps to the end.
    Run(R"lua(
        mover = GameObject('Mover')
        Tweens.Move(mover.transform, Vector3(10, 0, 0), 1)
        pos = Vector2(0, 0)
        v2 = Tweens.To(function() return pos end, function(p) pos = p end, Vector2(4, 2), 1)
    )lua");
    Step(0.5f);
    EXPECT_EQ(Eval("return Tweens.IsTweening(mover.transform)"), "true");
    // Kill returns how many tweens it stopped. The count is 1 because the Vector2 tween is not
    // tied to this transform.
    EXPECT_EQ(Eval("return Tweens.Kill(mover.transform)"), "1");
    // The position is read and not computed, so the check holds for whatever ease Tweens.Move uses
    // by default. A tween still alive would reach x = 10 in the next half second.
    const std::string x = Eval("return mover.transform.position.x");
    Step(0.5f);
    EXPECT_EQ(Eval("return mover.transform.position.x"), x);
    Run("v2:Kill(true)");
    EXPECT_EQ(Eval("return tostring(pos)"), "(4.00, 2.00)");
}

// A scroll view moved by a value tween through its normalised position, as the scroll-to-item
// navigator does.
TEST_F(BindUiTest, ScrollViewsMoveUnderAValueTween) {
    Run(kScreen);
    Run(R"lua(
        local sv = GameObject('Scroll')
        sv.transform:SetParent(canvas.transform, false)
        sv:AddComponent(Image)
        scroll = sv:AddComponent(ScrollRect)
        sv.transform.sizeDelta = Vector2(300, 400)
        local content = GameObject('Content')
        content.transform:SetParent(sv.transform, false)
        local crt = content:AddComponent(RectTransform)
        crt.sizeDelta = Vector2(300, 1000)
        scroll.content = crt
        scroll.horizontal = false
        scroll.movementType = ScrollRect.MovementType.Clamped
        scroll.verticalNormalizedPosition = 1
        moved = 0
        scroll.onValueChanged:AddListener(function(p) moved = moved + 1 last = p.y end)
        Tweens.To(function() return scroll.verticalNormalizedPosition end,
                  function(v) scroll.verticalNormalizedPosition = v end, 0, 0.8):SetEase(Ease.Linear)
    )lua");
    // Position 1 is the top of the content and 0 the bottom. The content is 1000 high in a view of
    // 400, so there are 600 units to scroll. No frame has run yet, so the tween hasn't moved it.
    EXPECT_EQ(Eval("return string.format('%.2f', scroll.verticalNormalizedPosition)"), "1.00");
    Step(0.4f);
    EXPECT_EQ(Eval("return string.format('%.2f', scroll.verticalNormalizedPosition)"), "0.50");
    // This takes the clock to 0.4 + 0.5 = 0.9 s, past the 0.8 s duration, so the value must have
    // stopped at 0 and the listener must have seen that last position.
    Steps(5, 0.1f);
    EXPECT_EQ(Eval("return string.format('%.2f %.2f', scroll.verticalNormalizedPosition, last)"),
              "0.00 0.00");
    // rawequal skips __eq, so this asks for the very same Lua object from two different routes to
    // the transform.
    EXPECT_EQ(Eval("return moved > 0 and rawequal(scroll.content, GameObject.Find('Content').transform)"),
              "true");
}

TEST_F(BindUiTest, AnimationPlaysClipsByName) {
    Run(R"lua(
        local go = GameObject('Anim')
        anim = go:AddComponent(Animation)
        anim.playAutomatically = false
        local clip = AnimationClip()
        clip.name = 'Open'
        clip.wrapMode = WrapMode.Loop
        anim:AddClip(clip, 'Open')
    )lua");
    // In order: an unknown name returns false, 'Open' returns true, one clip is held, it is
    // playing, and it loops because of its wrap mode. With playAutomatically off, only the Play
    // call can have started it.
    EXPECT_EQ(
        Eval("return tostring(anim:Play('Closed')) .. tostring(anim:Play('Open')) .. anim:GetClipCount() .. "
             "tostring(anim:IsPlaying('Open')) .. tostring(anim:GetClip('Open').isLooping)"),
        "falsetrue1truetrue");
}

TEST_F(BindUiTest, TweenErrorsAreClear) {
    // ErrorOf returns an empty string when the chunk succeeds, so a call that wrongly works fails
    // this check too. Only part of the message is matched.
    EXPECT_NE(ErrorOf("Tweens.To(nil, function() end, 1, 1)").find("getter and a setter"), std::string::npos);
    EXPECT_NE(ErrorOf("Tweens.Move(nil, Vector3(1, 0, 0), 1)").find("Tweens.Move"), std::string::npos);
    // A setter that fails is logged and ends only that tween.
    Run("bad = Tweens.To(function() return 0 end, function(v) error('setter broke') end, 1, 1)");
    vtest::LogCapture log;
    // The setter is first called here and not when the tween is made, so a capture opened after
    // Run still sees the error.
    Step(0.1f);
    EXPECT_TRUE(log.contains("setter broke")) << log.all();
    EXPECT_EQ(Eval("return bad:IsActive()"), "false");
}

TEST_F(BindUiTest, DestroyedUiObjectsRaiseAClearError) {
    Run(kScreen);
    // The event is taken while its button is alive, for use after the button is gone. Only the
    // label is destroyed at this point.
    Run("keptEvent = okButton.onClick GameObject.DestroyImmediate(label)");
    // tostring is the exception among the uses of a destroyed object: it names the type and raises
    // nothing, so scripts can still print it.
    EXPECT_EQ(Eval("return tostring(labelText)"), "Text (destroyed)");
    struct Case {
        const char* chunk;
        const char* message;
    };
    // The cases cover a property write, a property read, a method call, a destroyed GameObject and
    // a destroyed object passed as an argument. The last needs only the name of the function in
    // its message.
    const Case cases[] = {
        {"labelText.text = 'x'", "attempt to use a destroyed Text"},
        {"return labelText.text", "attempt to use a destroyed Text"},
        {"labelText:SetAllDirty()", "attempt to use a destroyed Text"},
        {"return label.transform", "attempt to use a destroyed GameObject"},
        {"Tweens.Fade(labelText, 0, 1)", "Tweens.Fade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::string err = ErrorOf(c.chunk);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // An event kept past its control stays usable memory; its listeners never fire.
    Run("GameObject.DestroyImmediate(okObject)");
    EXPECT_EQ(ErrorOf("keptEvent:AddListener(function() end) keptEvent:Invoke()"), "");
    EXPECT_NE(ErrorOf("return okButton.onClick").find("attempt to use a destroyed Button"),
              std::string::npos);
}

TEST_F(BindUiTest, AddComponentNeedsAComponentType) {
    // Asking for a RectTransform must leave the object with one transform: the returned component
    // and go.transform are the same Lua object.
    EXPECT_EQ(Eval("local go = GameObject('U') local t = go:AddComponent(RectTransform) "
                   "return rawequal(t, go.transform) and go:GetComponent(RectTransform) ~= nil"),
              "true");
    // A type can be given by name as well. Asking for a plain Transform afterwards returns the
    // RectTransform already there and adds no second one.
    EXPECT_EQ(Eval("local go = GameObject('U') go:AddComponent('RectTransform') return rawequal("
                   "go:AddComponent(Transform), go.transform)"),
              "true");
    // A new canvas starts in overlay mode, and with no canvas above it it is a root canvas.
    EXPECT_EQ(Eval("local go = GameObject('V') local c = go:AddComponent(Canvas) return "
                   "tostring(c.renderMode == RenderMode.ScreenSpaceOverlay) .. tostring(c.isRootCanvas)"),
              "truetrue");
    // Tweens is a real global but no component, and the next name doesn't exist at all. Both must
    // end in the same error.
    EXPECT_NE(ErrorOf("GameObject('W'):AddComponent(Tweens)").find("not a component type"),
              std::string::npos);
    EXPECT_NE(ErrorOf("GameObject('W'):AddComponent('NoSuchThing')").find("not a component type"),
              std::string::npos);
}

} // namespace
