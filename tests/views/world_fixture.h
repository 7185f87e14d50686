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

// Fingers on the screen, one frame at a time, as a touch screen reports them: phases from the
// positions of the frame before, the primary button held while the first finger is down, the
// pointer at the first finger. Lift() reports the fingers ended for one frame.
class Fingers {
public:
    void Down(std::initializer_list<engine::Vec2> positions) { Set(std::vector<engine::Vec2>(positions), false); }
    void Lift() { Set(last_, true); }
    void None() {
        engine::Input::SetTouches({});
        engine::Input::SetMouseButton(0, false);
        last_.clear();
    }

private:
    void Set(const std::vector<engine::Vec2>& positions, bool lifting) {
        std::vector<engine::Touch> touches;
        for (size_t i = 0; i < positions.size(); ++i) {
            engine::Touch t;
            t.fingerId = static_cast<int>(i);
            t.position = t.rawPosition = positions[i];
            if (lifting) {
                t.phase = engine::TouchPhase::Ended;
            } else if (i >= last_.size()) {
                t.phase = engine::TouchPhase::Began;
            } else {
                t.deltaPosition = positions[i] - last_[i];
                t.phase = positions[i] == last_[i] ? engine::TouchPhase::Stationary : engine::TouchPhase::Moved;
            }
            touches.push_back(t);
        }
        engine::Input::SetTouches(std::move(touches));
        engine::Input::SetMouseButton(0, !lifting && !positions.empty());
        if (!positions.empty()) {
            engine::Input::SetMousePosition(engine::Vec3(positions[0].x, positions[0].y, 0.0f));
        }
        last_ = lifting ? std::vector<engine::Vec2>{} : positions;
    }
    std::vector<engine::Vec2> last_;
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

    Fingers fingers;
};

} // namespace worldtest
