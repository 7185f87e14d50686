// Tweens and animation events with a driven clock: value tweens through a getter and a setter,
// the default ease, moves, scales and fades, delays and loops, kill (with and without completion),
// tweens dying with their target, and clips calling named event functions at their times.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/tween/Animation.h"
#include "engine/tween/AnimationEventReceiver.h"
#include "engine/tween/Animator.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "math_printers.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// The tests make tweens and animation components, advance the engine by hand with Step and Steps,
// and compare values, callback counts and logged errors after given frames. Tweens write through
// setters that capture test locals by reference or act on components and transforms, and nothing
// moves until a step runs, except where Complete or a completing Kill jumps to the end. Animation
// events go from a clip through Animation or Animator to the Logo component, which records each
// call with its frame number. Frame counts in the expected strings therefore depend on every step
// made earlier in the same test.
class TweenTest : public vtest::EngineTest {};

constexpr float kDt = 0.1f;

} // namespace

TEST(Easing, EndsAndDefault) {
    EXPECT_EQ(Easing::kDefault, Ease::OutQuad);
    // Walks the enum by number up to InOutBounce, so an ease placed after that one would not be
    // checked here.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_FLOAT_EQ(Easing::Evaluate(static_cast<Ease>(e), 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Easing::Evaluate(static_cast<Ease>(e), 1.0f), 1.0f);
    }
    // OutQuad is 1 - (1 - t)^2, so t = 0.5 gives 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::InQuad, 2.0f), 1.0f); // clamped
}

TEST_F(TweenTest, ValueTweenTable) {
    struct Case {
        const char* name;
        Ease ease;
        float delay;
        int loops;
        Tween::LoopType loopType;
        // Linear moves 8 * 0.1 / 0.4 = 2 per frame. OutQuad at a quarter of the time gives 1 -
        // 0.75^2 = 0.4375, times 8 is 3.5. A delay of 0.2 s costs two frames at 0. An extra last
        // entry, as in the linear row, checks that the value holds once the tween is over.
        std::vector<float> expected; // after each frame of 0.1 s (duration 0.4 s, 0 -> 8)
        bool completedAtEnd;
    };
    std::vector<Case> cases = {
        {"linear", Ease::Linear, 0, 1, Tween::LoopType::Restart, {2, 4, 6, 8, 8}, true},
        {"default ease (out quad)",
         Easing::kDefault,
         0,
         1,
         Tween::LoopType::Restart,
         {3.5f, 6, 7.5f, 8, 8},
         true},
        {"delay", Ease::Linear, 0.2f, 1, Tween::LoopType::Restart, {0, 0, 2, 4, 6, 8}, true},
        {"two loops restart",
         Ease::Linear,
         0,
         2,
         Tween::LoopType::Restart,
         {2, 4, 6, 8, 2, 4, 6, 8, 8},
         true},
        {"yoyo", Ease::Linear, 0, 2, Tween::LoopType::Yoyo, {2, 4, 6, 8, 6, 4, 2, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh locals for each row let every tween start from 0. The lambdas refer to them, so
        // the tween has to be finished before the loop body ends.
        float value = 0.0f;
        int completions = 0;
        auto t = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 8.0f, 0.4f);
        t->SetEase(c.ease).SetDelay(c.delay).SetLoops(c.loops, c.loopType).OnComplete([&] { ++completions; });
        EXPECT_EQ(value, 0.0f); // nothing in the frame that made it
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Step(kDt);
            // The tolerance covers rounding from adding up 0.1f steps. With two loops, frame 4
            // still shows the end value 8 and frame 5 is already 0.1 s into the second pass: 2 for
            // Restart, 6 for Yoyo.
            EXPECT_NEAR(value, c.expected[i], 1e-4f) << "frame " << i + 1;
        }
        EXPECT_EQ(completions, c.completedAtEnd ? 1 : 0);
        // The handle can still be asked after the tween has ended.
        EXPECT_FALSE(t->IsActive());
    }
}

TEST_F(TweenTest, KillCompleteAndTargets) {
    float value = 0.0f;
    int completions = 0;
    auto t = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    t->SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Step(kDt);
    // Kill without an argument leaves the value where the first frame put it, at 0.1, and skips
    // the completion callback; the extra step shows that nothing moves it further.
    t->Kill();
    Step(kDt);
    EXPECT_NEAR(value, 0.1f, 1e-5f);
    EXPECT_EQ(completions, 0);

    auto u = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 5.0f, 1.0f);
    u->OnComplete([&] { ++completions; });
    // Complete acts at once, with no step between: the setter gets the end value 5 and the
    // callback runs.
    u->Complete();
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(completions, 1);

    // Moves and scales on a transform; Kill(target) stops them.
    SceneObject* o = SceneObject::Create("mover");
    Tweens::Move(o->transform(), Vec3(10, 0, 0), 0.2f)->SetEase(Ease::Linear);
    Tweens::Scale(o->transform(), 3.0f, 0.2f)->SetEase(Ease::Linear);
    // Half of the 0.2 s has passed, so the move is at 5 of 10 and the scale, going from 1 to 3 on
    // each axis, is at 2.
    Step(kDt);
    EXPECT_EQ(o->transform()->position(), Vec3(5, 0, 0));
    EXPECT_EQ(o->transform()->localScale(), Vec3(2, 2, 2));
    EXPECT_TRUE(Tweens::IsTweening(o->transform()));
    // The result is the number of tweens stopped, here the move and the scale. Passing true
    // completes them first, which is why the position then reads 10 and not 5.
    EXPECT_EQ(Tweens::Kill(o->transform(), true), 2);
    EXPECT_EQ(o->transform()->position(), Vec3(10, 0, 0));
    EXPECT_FALSE(Tweens::IsTweening(o->transform()));

    // A tween whose target is destroyed dies without completing.
    SceneObject* panel = SceneObject::Create("panel");
    CanvasGroup* g = CanvasGroup::GetOrAdd(panel);
    bool faded = false;
    Tweens::Fade(g, 0.0f, 0.5f)->OnComplete([&] { faded = true; });
    Step(kDt);
    EXPECT_LT(g->alpha(), 1.0f);
    Engine::Destroy(panel);
    // Ten frames make 1 s, well past the 0.5 s fade, so a tween that outlived its target would
    // have set the flag by now.
    Steps(10, kDt);
    EXPECT_FALSE(faded);
    // The count covers the whole test: the killed, completed and orphaned tweens must all be gone.
    EXPECT_EQ(Tweens::TotalPlayingTweens(), 0);
}

TEST_F(TweenTest, FadeCompletionCanDestroyAndChain) {
    SceneObject* panel = SceneObject::Create("panel");
    const Ref<SceneObject> watch(panel); // taken while the object lives: it sees the destruction
    Image* img = panel->AddComponent<Image>();
    float second = 0.0f;
    Tweens::Fade(img, 0.0f, 0.2f)->OnComplete([&] {
        Engine::Destroy(panel);
        // A tween made from a callback starts in the next frame.
        Tweens::To([&] { return second; }, [&](float v) { second = v; }, 1.0f, 0.1f)->SetEase(Ease::Linear);
    });
    // The fade ends in the second frame and its callback destroys the very object being faded. By
    // the end of that frame the object is gone, while the chained tween exists but has not
    // advanced.
    Steps(2, kDt);
    EXPECT_FALSE(watch);
    EXPECT_EQ(second, 0.0f);
    // One frame of 0.1 s is the chained tween's whole duration, so it lands exactly on its end
    // value.
    Step(kDt);
    EXPECT_EQ(second, 1.0f);
}

TEST_F(TweenTest, RaisingSetterKillsOnlyThatTween) {
    vtest::LogCapture logs;
    float ok = 0.0f;
    Tweens::To([] { return 0.0f; }, [](float) { throw std::runtime_error("bad setter"); }, 1.0f, 1.0f);
    Tweens::To([&] { return ok; }, [&](float v) { ok = v; }, 1.0f, 0.2f)->SetEase(Ease::Linear);
    // Two frames are needed: the first makes the setter throw, the second would throw and log
    // again if that tween were still running. The count of one error below rests on this.
    Steps(2, kDt);
    EXPECT_EQ(ok, 1.0f);
    EXPECT_TRUE(logs.containsAt(LogLevel::Error, "bad setter"));
    EXPECT_EQ(logs.count("bad setter"), 1u);
}

TEST_F(TweenTest, TimeScaleAndUnscaled) {
    engine().clock().timeScale = 0.5f;
    float scaled = 0.0f;
    float unscaled = 0.0f;
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f)->SetEase(Ease::Linear);
    Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
        ->SetEase(Ease::Linear)
        .SetUpdate(true);
    // Two frames of 0.1 s at half speed are 0.1 s of scaled time. SetUpdate(true) puts the second
    // tween on unscaled time, so it gets the full 0.2 s.
    Step(kDt);
    Step(kDt);
    EXPECT_NEAR(scaled, 0.1f, 1e-5f);
    EXPECT_NEAR(unscaled, 0.2f, 1e-5f);
}

namespace {

// Records handled events as name@frame:parameter, for example "AniEnd@4:p", so that one comparison
// checks the order, the frame and the argument. The return value tells the caller whether the
// event was handled.
class Logo : public Behaviour, public AnimationEventReceiver {
public:
    bool ReceiveAnimationEvent(const std::string& fn, const AnimationEvent& e) override {
        if (fn == "AniStart" || fn == "AniEnd") {
            calls.push_back(fn + "@" + std::to_string(Time::frameCount()) + ":" + e.stringParameter);
            return true;
        }
        if (fn == "Boom") {
            // Thrown before anything is recorded, so a raising event leaves no entry in calls.
            throw std::runtime_error("boom event");
        }
        // An unknown name is refused, which leads to the "has no receiver" error even though a
        // receiver component is present.
        return false;
    }
    std::vector<std::string> calls;
};

// Builds a clip of 1 s with its events on both edges, at 0 and at exactly the length. These are
// the times a playback step could most easily skip or fire twice.
std::shared_ptr<AnimationClip> LogoClip(bool loop) {
    auto clip = std::make_shared<AnimationClip>("logo");
    clip->setLength(1.0f);
    clip->setLoop(loop);
    AnimationEvent start;
    start.time = 0.0f;
    start.functionName = "AniStart";
    clip->AddEvent(start);
    AnimationEvent end;
    end.time = 1.0f;
    end.functionName = "AniEnd";
    end.stringParameter = "p";
    clip->AddEvent(end);
    return clip;
}

} // namespace

TEST_F(TweenTest, AnimationCallsNamedEventsAtTheirTimes) {
    SceneObject* o = SceneObject::Create("OpLogo");
    Logo* logo = o->AddComponent<Logo>();
    Animation* anim = o->AddComponent<Animation>();
    anim->setClip(LogoClip(false));
    EXPECT_FALSE(anim->isPlaying()); // the clip came after the enable
    anim->Play();
    Step(0.25f); // frame 1: Start; Update steps 0 -> 0.25, firing the event at 0
    EXPECT_EQ(logo->calls, (std::vector<std::string>{"AniStart@1:"}));
    // Playback goes to 0.5 and 0.75, where no event lies, and the event at 0 must not repeat.
    Steps(2, 0.25f);
    EXPECT_EQ(logo->calls.size(), 1u);
    Step(0.25f); // reaches 1.0: the end event fires and the clip stops
    EXPECT_EQ(logo->calls, (std::vector<std::string>{"AniStart@1:", "AniEnd@4:p"}));
    EXPECT_FALSE(anim->isPlaying());
    // These three frames also count: with the four before them, the looping part below begins at
    // frame 8.
    Steps(3, 0.25f);
    EXPECT_EQ(logo->calls.size(), 2u);

    // Looping fires every pass, also when one frame spans a wrap.
    logo->calls.clear();
    anim->setClip(LogoClip(true));
    anim->Play();
    Step(0.5f);
    // Goes from 0.5 to 1.25: it passes the end event at 1.0, wraps, and fires the start event of
    // the next pass, both in frame 9 and in that order.
    Step(0.75f);
    EXPECT_EQ(logo->calls, (std::vector<std::string>{"AniStart@8:", "AniEnd@9:p", "AniStart@9:"}));
    EXPECT_TRUE(anim->isPlaying());
}

TEST_F(TweenTest, AnimationEventsWithoutReceiverOrRaising) {
    vtest::LogCapture logs;
    SceneObject* o = SceneObject::Create("obj");
    o->AddComponent<Logo>();
    auto clip = std::make_shared<AnimationClip>("c");
    clip->setLength(1.0f);
    AnimationEvent missing;
    missing.time = 0.1f;
    missing.functionName = "Nobody";
    clip->AddEvent(missing);
    AnimationEvent boom;
    boom.time = 0.2f;
    boom.functionName = "Boom";
    clip->AddEvent(boom);
    AnimationEvent end;
    end.time = 0.3f;
    end.functionName = "AniEnd";
    clip->AddEvent(end);
    Animation* anim = o->AddComponent<Animation>();
    anim->setClip(clip);
    anim->Play();
    // One frame crosses all three event times, so a refused event and a throwing one both come
    // before "AniEnd" in the same update.
    Step(0.5f);
    EXPECT_TRUE(logs.containsAt(LogLevel::Error, "AnimationEvent 'Nobody' on animation 'c' has no receiver"));
    EXPECT_TRUE(logs.containsAt(LogLevel::Error, "boom event"));
    EXPECT_EQ(o->GetComponent<Logo>()->calls.size(), 1u); // the event after the raising one still fired
}

TEST_F(TweenTest, AnimatorPlaysTheDefaultStateAndCurves) {
    SceneObject* o = SceneObject::Create("obj");
    Logo* logo = o->AddComponent<Logo>();
    auto clip = LogoClip(false);
    // The curve runs x from 0 to 10 over the clip's second, so x is ten times the clip time.
    clip->SetCurve("", "Transform", "m_LocalPosition.x", AnimationCurve::Linear(0, 0, 1, 10));
    auto controller = std::make_shared<AnimatorController>("ctl");
    AnimatorState state;
    state.name = "Show";
    state.motion = clip;
    state.speed = 2.0f;
    controller->AddState(state);
    Animator* animator = o->AddComponent<Animator>();
    animator->setRuntimeAnimatorController(controller);
    // The only state added becomes the current one as soon as the controller is set, before any
    // step and without a Play call.
    EXPECT_EQ(animator->currentStateName(), "Show");
    Step(0.25f); // speed 2: 0 -> 0.5
    EXPECT_NEAR(o->transform()->localPosition().x, 5.0f, 1e-4f);
    // At speed 2 the clip reaches 1.0 after 0.5 s of game time, so the end event comes in frame 2
    // and x stops at 10.
    Step(0.25f);
    EXPECT_EQ(logo->calls, (std::vector<std::string>{"AniStart@1:", "AniEnd@2:p"}));
    EXPECT_NEAR(o->transform()->localPosition().x, 10.0f, 1e-4f);
    // A state name the controller lacks is reported by the return value.
    EXPECT_FALSE(animator->Play("Missing"));
}
