// Keyframe curves and colour gradients.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimationCurve.h"
#include "engine/assets/Gradient.h"
#include "engine/math_printers.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Keys (0, 0), (1, 1), (2, 0) with smoothed tangents 1, 0, -1.
AnimationCurve Hill() {
    AnimationCurve c;
    for (int i = 0; i < 3; ++i) {
        c.AddKey(static_cast<float>(i), i == 1 ? 1.0f : 0.0f);
    }
    // Smoothing waits until all three keys are in, because each slope depends on the neighbouring
    // keys.
    for (int i = 0; i < 3; ++i) {
        c.SmoothTangents(i, 0.0f);
    }
    return c;
}

TEST(AssetsCurve, SmoothedTangentsAreTheMeanSlope) {
    const AnimationCurve c = Hill();
    ASSERT_EQ(c.length(), 3);
    // An end key has one neighbour, so its tangent is the slope of that single segment.
    EXPECT_FLOAT_EQ(c.keys()[0].outTangent, 1.0f);
    EXPECT_FLOAT_EQ(c.keys()[1].inTangent, 0.0f);
    EXPECT_FLOAT_EQ(c.keys()[1].outTangent, 0.0f);
    EXPECT_FLOAT_EQ(c.keys()[2].inTangent, -1.0f);

    AnimationCurve lean = Hill();
    // The weight shifts the mean between the two slopes around the key, 1 coming in and -1 going
    // out. Weight 0 gives 0, weight 1 gives -1 and weight -1 gives 1.
    lean.SmoothTangents(1, 1.0f);
    EXPECT_FLOAT_EQ(lean.keys()[1].outTangent, -1.0f); // all outgoing slope
    lean.SmoothTangents(1, -1.0f);
    EXPECT_FLOAT_EQ(lean.keys()[1].inTangent, 1.0f); // all incoming slope
}

TEST(AssetsCurve, EvaluateAtKeysBetweenAndOutside) {
    struct Case {
        WrapMode pre, post;
        float time;
        float value;
    };
    const WrapMode C = WrapMode::Clamp, L = WrapMode::Loop, P = WrapMode::PingPong;
    // Segments are cubic Hermite curves. At 0.5 the start tangent 1 adds 0.125 and the end value 1
    // adds 0.5, giving 0.625. The keys span 2 seconds, so looping maps 5 to 1 and -0.75 to 1.25,
    // while back and forth maps 3 to 1 and 4.5 to 0.5.
    const Case cases[] = {
        {C, C, 0.0f, 0.0f},        {C, C, 1.0f, 1.0f},   {C, C, 2.0f, 0.0f},       // at keys
        {C, C, 0.5f, 0.625f},      {C, C, 1.5f, 0.625f}, {C, C, 0.25f, 0.296875f}, // between
        {C, C, -1.0f, 0.0f},       {C, C, 7.0f, 0.0f},                             // clamped
        {C, L, 2.25f, 0.296875f},  {C, L, 5.0f, 1.0f},                             // looped after
        {L, C, -0.75f, 0.890625f},                                                 // looped before
        {C, P, 2.25f, 0.296875f},  {C, P, 3.0f, 1.0f},   {C, P, 4.5f, 0.625f},     // back and forth
    };
    for (const auto& c : cases) {
        // A new curve for each row keeps wrap modes from carrying over.
        AnimationCurve curve = Hill();
        curve.setPreWrapMode(c.pre);
        curve.setPostWrapMode(c.post);
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-6f) << "t=" << c.time;
    }
}

TEST(AssetsCurve, SpecialShapes) {
    // A curve without keys evaluates to 0, and one with a single key to that key's value at any
    // time.
    EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe(1.0f, 4.0f)}).Evaluate(-9.0f), 4.0f);
    EXPECT_NEAR(AnimationCurve::Linear(0, 0, 2, 4).Evaluate(0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(AnimationCurve::EaseInOut(0, 0, 1, 1).Evaluate(0.5f), 0.5f, 1e-6f);
    // Both end tangents are flat, which leaves 3t² - 2t³: at 0.1 that is 0.03 - 0.002 = 0.028.
    EXPECT_NEAR(AnimationCurve::EaseInOut(0, 0, 1, 1).Evaluate(0.1f), 0.028f, 1e-6f);
    // An infinite tangent holds the left value: a step.
    const float inf = std::numeric_limits<float>::infinity();
    // Keyframe takes time, value, incoming tangent and outgoing tangent. The value jumps exactly
    // at the second key's time, not before.
    AnimationCurve step({Keyframe(0, 1, 0, inf), Keyframe(1, 5, inf, 0)});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AssetsCurve, KeysStaySortedAndUniqueInTime) {
    // The keys are given out of order on purpose; the constructor sorts them.
    AnimationCurve c({Keyframe(2, 2), Keyframe(0, 0)});
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    // AddKey returns the new key's index, or -1 if a key already has that time, in which case the
    // old value stays.
    EXPECT_EQ(c.AddKey(1.0f, 1.0f), 1);
    EXPECT_EQ(c.AddKey(1.0f, 7.0f), -1);
    EXPECT_FLOAT_EQ(c.keys()[1].inTangent, 1.0f); // the (time, value) form smooths the new key
    // Moving the key from time 0 to 3 puts it behind those at 1 and 2, so its index becomes 2.
    // Indices held from before a move can be stale.
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 3)), 2);
    EXPECT_EQ(c.keys()[0].time, 1.0f);
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 0)), -1); // time taken by another key
    // An index out of range is ignored. The refused move above also kept its key, so removing one
    // of three leaves two.
    c.RemoveKey(9);
    c.RemoveKey(0);
    EXPECT_EQ(c.length(), 2);
}

TEST(AssetsGradient, EvaluatesBlendAndFixed) {
    Gradient g;
    EXPECT_EQ(g.Evaluate(0.3f), Color::white()); // default keys

    // Alpha keys are written as alpha, then time, so the gradient fades from opaque at 0 to clear
    // at 1. Colour keys are passed in reverse to test the sorting.
    g.SetKeys({{Color::blue(), 1.0f}, {Color::red(), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    EXPECT_EQ(g.colorKeys()[0].time, 0.0f); // sorted
    struct Case {
        float t;
        Color c;
    };
    // At 0.25 a quarter of the way is blended: red 0.75, blue 0.25 and alpha 0.75. Times outside 0
    // to 1 take the nearest end.
    const Case blend[] = {
        {0.0f, {1, 0, 0, 1}}, {0.25f, {0.75f, 0, 0.25f, 0.75f}}, {1.0f, {0, 0, 1, 0}}, {-1.0f, {1, 0, 0, 1}},
        {2.0f, {0, 0, 1, 0}},
    };
    for (const auto& c : blend) {
        EXPECT_EQ(g.Evaluate(c.t), c.c) << c.t;
    }

    // A single alpha key applies over the whole range, whatever its own time is.
    g.SetKeys({{Color::red(), 0.0f}, {Color::green(), 0.5f}, {Color::blue(), 1.0f}}, {{0.5f, 0.2f}});
    g.setMode(GradientMode::Fixed);
    // Fixed mode takes the first key at or after the time, without blending: 0.3 and 0.5 give the
    // green at 0.5, and 0.6 gives the blue at 1.
    const Case fixed[] = {
        {0.0f, {1, 0, 0, 0.5f}},
        {0.3f, {0, 1, 0, 0.5f}},
        {0.5f, {0, 1, 0, 0.5f}},
        {0.6f, {0, 0, 1, 0.5f}},
    };
    for (const auto& c : fixed) {
        EXPECT_EQ(g.Evaluate(c.t), c.c) << c.t;
    }
}

TEST(AssetsGradient, KeepsAtMostEightKeys) {
    vtest::LogCapture log;
    std::vector<GradientColorKey> keys;
    // Ten keys come in from latest to earliest. The key at time 0 survives although it is passed
    // last, so sorting happens before the surplus is cut.
    for (int i = 9; i >= 0; --i) {
        keys.push_back({Color::white(), i / 9.0f});
    }
    Gradient g;
    g.setColorKeys(keys);
    EXPECT_EQ(g.colorKeys().size(), 8u);
    EXPECT_EQ(g.colorKeys()[0].time, 0.0f);
    EXPECT_TRUE(log.contains("at most 8"));
}

TEST(AssetsAnimation, ClipEventsAndLength) {
    AnimationClip clip("attack");
    EXPECT_EQ(clip.length(), 0.0f);
    // The clip is as long as the last key of its curve, here 1.5.
    clip.SetCurve("Body", "Transform", "localPosition.x", AnimationCurve::Linear(0, 0, 1.5f, 3));
    EXPECT_EQ(clip.length(), 1.5f);
    EXPECT_TRUE(clip.GetCurve("Body", "Transform", "localPosition.x"));
    // Setting an empty curve removes the one stored under that path, type and property.
    clip.SetCurve("Body", "Transform", "localPosition.x", AnimationCurve());
    EXPECT_FALSE(clip.GetCurve("Body", "Transform", "localPosition.x"));
    clip.setLength(2.0f);
    EXPECT_EQ(clip.length(), 2.0f);

    AnimationEvent hit;
    hit.time = 0.5f;
    hit.functionName = "OnAnimationEvent";
    hit.intParameter = 7;
    AnimationEvent start = hit;
    start.time = 0.0f;
    start.intParameter = 1;
    AnimationEvent hit2 = hit;
    hit2.intParameter = 8;
    clip.AddEvent(hit);
    clip.AddEvent(start);
    clip.AddEvent(hit2);
    ASSERT_EQ(clip.events().size(), 3u);
    EXPECT_EQ(clip.events()[0].intParameter, 1);
    EXPECT_EQ(clip.events()[1].intParameter, 7); // same time: order of adding
    EXPECT_EQ(clip.events()[2].intParameter, 8);
    // The range leaves out its start and includes its end: from 0 to 0.5 finds both hits but not
    // the event at 0, which the next line finds. Consecutive frames thus fire an event only once.
    EXPECT_EQ(clip.EventsBetween(0.0f, 0.5f).size(), 2u);
    EXPECT_EQ(clip.EventsBetween(-1.0f, 0.0f).size(), 1u);

    EXPECT_FALSE(clip.isLooping());
    clip.setWrapMode(WrapMode::Loop);
    EXPECT_TRUE(clip.isLooping());
}

} // namespace
