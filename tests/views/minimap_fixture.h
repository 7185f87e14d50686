#pragma once
// A minimap scene made in code: a map of a chosen world size with its box collider and minimap
// camera (tagged "Minimap"), a stand-in board camera rig whose camera can be withheld, and a
// camera canvas (its camera tagged "UICamera") holding a frame image with the raw image that
// carries MinimapDrag, anchored and pivoted at the frame's lower-left corner. Frames are drawn on a
// recording device that also keeps every immediate batch it was given.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Maths.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RecordingDevice.h"
#include "engine/serial/EngineComponentTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "hexmap/HexCameraBase.h"
#include "hexmap/HexMap.h"
#include "hexmap/HexmapTypes.h"
#include "support/TestSupport.h"
#include "views/MinimapControl.h"
#include "views/MinimapDrag.h"
#include "views/ViewsTypes.h"

namespace minimaptest {

// The rig as the minimap sees it: a camera below the root (withheld until `cameraReady`) and
// bounds it clamps to at ground height 3.
class StandInRig : public Ostrel::HexCameraBase {
public:
    engine::Camera* GetCamera() override { return cameraReady ? HexCameraBase::GetCamera() : nullptr; }
    engine::Vec3 ClampPosition(engine::Vec3 p) const override {
        return engine::Vec3(engine::Maths::Clamp(p.x, lb.x, rt.x), 3.0f, engine::Maths::Clamp(p.z, lb.z, rt.z));
    }
    bool cameraReady = true;
    engine::Vec3 lb{-1e6f, 0.0f, -1e6f};
    engine::Vec3 rt{1e6f, 0.0f, 1e6f};
};

class KeepingDevice : public engine::RecordingDevice {
public:
    void DrawImmediate(const engine::ImmediateBatch& batch) override {
        batches.push_back(batch);
        RecordingDevice::DrawImmediate(batch);
    }
    std::vector<engine::ImmediateBatch> batches;
};

class MinimapTest : public vtest::EngineTest {
protected:
    static constexpr int kScreenW = 800;
    static constexpr int kScreenH = 600;

    void SetUp() override {
        vtest::EngineTest::SetUp();
        engine::RegisterEngineComponentTypes();
        HexmapTypes::Register();
        ViewsTypes::Register();
        engine::Input::Reset();
        engine::Screen::SetResolution(kScreenW, kScreenH);
        engine::RenderDevice::SetCurrent(&device);
    }
    void TearDown() override {
        engine::RenderDevice::SetCurrent(nullptr);
        engine::Input::Reset();
        vtest::EngineTest::TearDown();
    }

    // The map: world size w × l, ground at 3, its minimap camera straight above the centre.
    Ostrel::HexMap* MakeMap(float w, float l, bool withPicture = true) {
        using namespace engine;
        SceneObject* root = SceneObject::Create("HexMap");
        auto* box = root->AddComponent<BoxCollider>();
        box->setCenter(Vec3(w / 2, 3, l / 2));
        box->setSize(Vec3(w, 1, l));
        map = root->AddComponent<Ostrel::HexMap>();
        map->worldWidth = w;
        map->worldLength = l;
        if (withPicture) {
            map->minimapTexture = std::make_shared<Texture2D>(256, 256);
        }
        SceneObject* mc = SceneObject::Create("MinimapCamera");
        mc->setTag("Minimap");
        mc->transform()->SetParent(root->transform(), false);
        mc->transform()->setPosition(Vec3(w / 2, 100, l / 2));
        mc->transform()->setRotation(Quat::Euler(90, 0, 0));
        minimapCamera = mc->AddComponent<Camera>();
        minimapCamera->setOrthographic(true);
        return map;
    }

    // The rig at `focus` on the ground; its camera 40 back and 60 up, looking at the focus.
    StandInRig* MakeRig(engine::Vec3 focus, float yaw = 0.0f) {
        using namespace engine;
        SceneObject* root = SceneObject::Create("HexCamera");
        root->transform()->setPosition(focus);
        root->transform()->setRotation(Quat::Euler(0, yaw, 0));
        rig = root->AddComponent<StandInRig>();
        SceneObject* cam = SceneObject::Create("Camera");
        cam->transform()->SetParent(root->transform(), false);
        cam->transform()->setLocalPosition(Vec3(0, 60, -40));
        cam->transform()->setLocalRotation(Quat::Euler(56.309933f, 0, 0)); // atan(60 / 40)
        rigCamera = cam->AddComponent<Camera>();
        rigCamera->setFieldOfView(40);
        return rig;
    }

    // The interface: a camera canvas over the whole screen, the frame image of `frameSize` at the
    // screen's lower-left corner + `at`, and the raw image with MinimapDrag inside it.
    MinimapDrag* MakePanel(engine::Vec2 frameSize, engine::Vec2 at = engine::Vec2(20, 20),
                           bool withUiCamera = true) {
        using namespace engine;
        if (!EventSystem::current()) {
            SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
        }
        SceneObject* panel = SceneObject::Create("MinimapPanel");
        SceneObject* camObject = SceneObject::Create("UICamera");
        camObject->transform()->SetParent(panel->transform(), false);
        if (withUiCamera) {
            camObject->setTag("UICamera");
        }
        uiCamera = camObject->AddComponent<Camera>();
        uiCamera->setClearFlags(CameraClearFlags::Depth);
        uiCamera->setDepth(10);
        SceneObject* canvasObject = SceneObject::Create("Canvas");
        canvasObject->transform()->SetParent(panel->transform(), false);
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->renderMode = RenderMode::ScreenSpaceCamera;
        canvas->planeDistance = 10;
        canvas->setWorldCamera(uiCamera);
        canvasObject->AddComponent<GraphicRaycaster>();

        SceneObject* frameObject = SceneObject::Create("Frame");
        frameObject->transform()->SetParent(canvasObject->transform(), false);
        frame = frameObject->AddComponent<Image>();
        LowerLeft(frame->rectTransform(), frameSize, at);
        frameSprite = Sprite::Create(std::make_shared<Texture2D>(4, 4), Rect(0, 0, 4, 4), Vec2(0.5f, 0.5f));
        frame->setSprite(frameSprite);

        SceneObject* rawObject = SceneObject::Create("Minimap");
        rawObject->transform()->SetParent(frameObject->transform(), false);
        raw = rawObject->AddComponent<RawImage>();
        LowerLeft(raw->rectTransform(), frameSize, Vec2(0, 0));
        drag = rawObject->AddComponent<MinimapDrag>();
        return drag;
    }

    static void LowerLeft(engine::RectTransform* rt, engine::Vec2 size, engine::Vec2 at) {
        rt->setAnchorMin(engine::Vec2(0, 0));
        rt->setAnchorMax(engine::Vec2(0, 0));
        rt->setPivot(engine::Vec2(0, 0));
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(at);
    }

    // The whole scene, set up (two frames: the set-up, then the first view frame).
    void MakeScene(float w, float l, engine::Vec2 frameSize, engine::Vec3 focus, float yaw = 0.0f) {
        MakeMap(w, l);
        MakeRig(focus, yaw);
        MakePanel(frameSize);
        Steps(2);
    }

    MinimapControl* control() const { return minimapCamera->GetComponent<MinimapControl>(); }

    // The screen point over a point of the minimap, given in minimap viewport units.
    engine::Vec2 OverMinimap(float u, float v) const {
        const engine::Vec2 size = raw->rectTransform()->rect().size();
        const engine::Vec3 world = raw->transform()->TransformPoint(engine::Vec3(u * size.x, v * size.y, 0));
        const engine::Vec3 s = uiCamera->WorldToScreenPoint(world);
        return engine::Vec2(s.x, s.y);
    }
    void Pointer(engine::Vec2 p, bool down) {
        engine::Input::SetMousePosition(engine::Vec3(p.x, p.y, 0));
        engine::Input::SetMouseButton(0, down);
        Step();
    }

    KeepingDevice device;
    Ostrel::HexMap* map = nullptr;
    engine::Camera* minimapCamera = nullptr;
    StandInRig* rig = nullptr;
    engine::Camera* rigCamera = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::Image* frame = nullptr;
    engine::RawImage* raw = nullptr;
    MinimapDrag* drag = nullptr;
    std::shared_ptr<engine::Sprite> frameSprite;
};

} // namespace minimaptest
