#pragma once
// What the world-map view tests share: an engine with the views' types, a main camera on a known
// screen, injected fingers, and vector comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "content/AppConst.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "support/TestSupport.h"
#include "views/ViewsTypes.h"

namespace worldtest {

inline void Near(engine::Vec3 got, engine::Vec3 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}
inline void Near(engine::Vec2 got, engine::Vec2 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
}
inline bool Finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Fingers on the screen, one frame at a time, through the engine's touch screen input: Down lists
// the fingers (ids from 0, in order), Lift lifts them where they were, None lists no finger.
class Fingers {
public:
    void Down(std::initializer_list<engine::Vec2> positions) {
        last_.clear();
        int id = 0;
        for (engine::Vec2 p : positions) {
            last_.push_back({id++, p, false, false});
        }
        engine::Input::SetFingers(last_);
    }
    void Lift() {
        for (engine::FingerSample& f : last_) {
            f.lifted = true;
        }
        engine::Input::SetFingers(last_);
        last_.clear();
    }
    void None() {
        last_.clear();
        engine::Input::SetFingers(last_);
    }

private:
    std::vector<engine::FingerSample> last_;
};

class WorldTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        engine::Input::Reset();
        ViewsTypes::Register();
        engine::Screen::SetResolution(2400, 1080);
        Brimwork::AppConst::ResolutionWidth = 1280;
        Brimwork::AppConst::ResolutionHeight = 720;
    }
    void TearDown() override {
        engine::Input::Reset();
        vtest::EngineTest::TearDown();
    }

    // A perspective camera tagged "MainCamera" at `position`, looking along +z.
    engine::Camera* MainCamera(engine::Vec3 position = engine::Vec3(0, 0, 0)) {
        engine::SceneObject* o = engine::SceneObject::Create("Main Camera");
        o->setTag("MainCamera");
        o->transform()->setPosition(position);
        return o->AddComponent<engine::Camera>();
    }

    // Frames without a finger: the first lists the fingers still down as ended, the next none.
    void Idle(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            fingers.None();
            Step();
        }
    }

    Fingers fingers;
};

} // namespace worldtest
