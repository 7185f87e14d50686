#pragma once
// The board camera rig made in code: "HexCamera" -> "Swivel" -> "Stick" -> "Camera" (tagged
// "MainCamera"), the rig component added last, on a screen of a chosen size, with the recording
// device current. An emulator's "android.os.Build" fields go through a recording host.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/android/AndroidHost.h"
#include "engine/android/RecordingAndroidHost.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/RenderDevice.h"
#include "support/TestSupport.h"
#include "support/TouchScript.h"
#include "views/HexCamera.h"
#include "views/RigMotion.h"
#include "views/Upscaling.h"

namespace camtest {

struct Rig {
    engine::SceneObject* root = nullptr;
    engine::Transform* swivel = nullptr;
    engine::Transform* stick = nullptr;
    engine::SceneObject* eye = nullptr;
    engine::Camera* camera = nullptr;
    Ostrel::HexCamera* hex = nullptr;
};

// Where a vector lies, for failure messages.
inline std::string Text(engine::Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

inline void Near(engine::Vec3 got, engine::Vec3 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps) << Text(got) << " vs " << Text(want);
    EXPECT_NEAR(got.y, want.y, eps) << Text(got) << " vs " << Text(want);
    EXPECT_NEAR(got.z, want.z, eps) << Text(got) << " vs " << Text(want);
}

class CameraRigTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        engine::Screen::SetResolution(1280, 720);
        engine::RenderDevice::SetCurrent(&device);
    }
    void TearDown() override {
        engine::RenderDevice::SetCurrent(nullptr);
        engine::android::SetHost(nullptr);
        vtest::EngineTest::TearDown();
    }

    // The rig, created but not yet started (no frame stepped).
    Rig MakeRig(engine::Vec3 focus = engine::Vec3(100, 3, 100)) {
        Rig r;
        r.root = engine::SceneObject::Create("HexCamera");
        r.root->transform()->setLocalPosition(focus);
        r.swivel = Child(r.root, "Swivel")->transform();
        r.stick = Child(r.swivel->sceneObject(), "Stick")->transform();
        r.eye = Child(r.stick->sceneObject(), "Camera");
        r.eye->setTag("MainCamera");
        r.camera = r.eye->AddComponent<engine::Camera>();
        r.hex = r.root->AddComponent<Ostrel::HexCamera>();
        return r;
    }
    // The rig after its first frame: started, zoom applied, upscaling (if any) in place.
    Rig StartedRig(engine::Vec3 focus = engine::Vec3(100, 3, 100)) {
        Rig r = MakeRig(focus);
        Step();
        return r;
    }

    // Makes the device an emulator (or, with an empty value, a plain phone) for rigs made after.
    std::shared_ptr<engine::android::RecordingAndroidHost> InstallHost(const std::string& field = "",
                                                                       const std::string& value = "") {
        auto host = std::make_shared<engine::android::RecordingAndroidHost>();
        if (!field.empty()) {
            host->setStaticField("android.os.Build", field, value);
        }
        engine::android::SetHost(host);
        return host;
    }

    // The ground point (height 3) under a screen point, seen through the rig's picking camera.
    engine::Vec3 GroundUnder(Ostrel::HexCamera& hex, engine::Vec2 screen) {
        engine::Camera* cam = hex.GetCamera();
        EXPECT_TRUE(cam);
        if (!cam) {
            return engine::Vec3();
        }
        return Ostrel::RigMotion::GroundOffset(*cam, engine::Plane(engine::Vec3::up(), engine::Vec3(0, 3, 0)),
                                               engine::Vec3(screen.x, screen.y, 0), engine::Vec3());
    }

    static engine::SceneObject* Child(engine::SceneObject* parent, const char* name) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->transform()->SetParent(parent->transform(), false);
        return o;
    }

    engine::RecordingDevice device;
};

} // namespace camtest
