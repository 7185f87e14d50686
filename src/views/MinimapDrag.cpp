/*
 * Fits the minimap to its frame and the map's proportions, then turns pointer positions on it into
 * board camera positions. Update retries SetUp each frame until it returns true and isProcess is
 * set. SetUp has MinimapControl create the render texture, shows that texture in the raw image and
 * keeps the final size in width and height. Check divides by that size to get from the pointer to
 * a viewport point, and from there to a place on the map.
 */
#include "views/MinimapDrag.h"

#include <stdexcept>

#include "engine/assets/RenderTexture.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "hexmap/HexCameraBase.h"
#include "hexmap/HexMap.h"
#include "views/MinimapControl.h"
#include "views/MinimapSize.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Throws instead of returning null, so callers use the result unchecked; the tag serves only the
// message.
engine::Camera* CameraOf(engine::SceneObject* o, const char* tag) {
    auto* cam = o->GetComponent<engine::Camera>();
    if (!cam) {
        throw std::runtime_error(std::string("MinimapDrag: the object tagged \"") + tag + "\" has no camera");
    }
    return cam;
}

void SetSize(engine::RectTransform* rect, float w, float h) {
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, w);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, h);
}

} // namespace

void MinimapDrag::Update() {
    if (!isProcess) {
        SetUp();
    }
}

bool MinimapDrag::SetUp() {
    minimapImage = GetComponent<engine::RawImage>();
    engine::SceneObject* minimapObject = engine::SceneObject::FindWithTag("Minimap");
    engine::SceneObject* uiObject = engine::SceneObject::FindWithTag("UICamera");
    auto* rig = engine::Engine::Get().FindObjectOfType<Ostrel::HexCameraBase>();
    auto* map = engine::Engine::Get().FindObjectOfType<Ostrel::HexMap>();
    // A rig without a camera yet (the board camera makes its own when it starts) counts as missing:
    // the view frame takes the rig's camera once, at set-up.
    if (!minimapObject || !uiObject || !rig || !rig->GetCamera() || !map) {
        return false;
    }
    // Pieces that are there but incomplete are errors, raised before anything is changed.
    engine::RawImage* raw = minimapImage.get();
    if (!raw) {
        throw std::runtime_error("MinimapDrag: \"" + sceneObject()->name() + "\" has no raw image");
    }
    engine::Transform* parent = transform()->parent();
    engine::Image* frame = parent ? parent->GetComponent<engine::Image>() : nullptr;
    if (!frame) {
        throw std::runtime_error("MinimapDrag: the parent of \"" + sceneObject()->name() + "\" has no image");
    }
    engine::Camera* miniCam = CameraOf(minimapObject, "Minimap");
    engine::Camera* uiCam = CameraOf(uiObject, "UICamera");
    hexMapCamera = rig;
    world = map;

    // An existing control is reused, so a repeated try does not add a second one.
    auto* control = minimapObject->GetComponent<MinimapControl>();
    if (!control) {
        control = minimapObject->AddComponent<MinimapControl>();
    }
    const Vec2 s = frame->rectTransform()->rect().size();
    const float a = map->worldWidth / map->worldLength;
    minimapCamera = miniCam;

    int w = 0;
    int h = 0;
    // The longer side of the picture gets 256 pixels: a map twice as wide as long (a = 2) gives
    // 256 by 128.
    if (a > 1.0f) {
        w = 256;
        h = minimap::Whole(256.0f / a, "the sprite height");
    } else {
        h = 256;
        w = minimap::Whole(256.0f * a, "the sprite width");
    }
    // The orthographic size is half the view's height, so the map's full length fits from bottom
    // to top.
    miniCam->setOrthographicSize(map->worldLength * 0.5f);
    // Fits the largest size with the map's proportions into the frame. In a 300 by 200 frame, a =
    // 2 is wider than 1.5 and gives 300 by 150, while a = 1 gives 200 by 200.
    const bool wide = a > s.x / s.y;
    const float W = static_cast<float>(minimap::Whole(wide ? s.x : s.y * a, "the minimap width"));
    const float H = static_cast<float>(minimap::Whole(wide ? s.x / a : s.y, "the minimap height"));

    // Has to come before the raw image is set, because Init creates the target texture that is
    // handed over there.
    control->Init(Vec2(W, H));
    width = W;
    height = H;

    raw->setTexture(miniCam->targetTexture());
    SetSize(frame->rectTransform(), W, H);
    SetSize(raw->rectTransform(), W, H);

    if (map->minimapTexture) {
        // Cuts a region centred on pixel (128, 128); for 256 by 128 it starts at (0, 64), leaving
        // out the bands above and below the map.
        const engine::Rect cut(static_cast<float>(128 - minimap::Whole(static_cast<float>(w) * 0.5f, "w")),
                               static_cast<float>(128 - minimap::Whole(static_cast<float>(h) * 0.5f, "h")),
                               static_cast<float>(w), static_cast<float>(h));
        if (auto sprite = engine::Sprite::Create(map->minimapTexture, cut, Vec2(0.5f, 0.5f), 100.0f)) {
            frame->setSprite(std::move(sprite));
        }
    } else {
        // A map may come without its picture; the frame then keeps the sprite it has.
        engine::Log::Warning("MinimapDrag: the map \"" + map->sceneObject()->name() +
                             "\" has no minimap texture; the minimap shows no map picture");
    }

    uiCamera = uiCam;
    // Set last, so Check ignores presses until every reference and size is in place, and Update
    // stops trying.
    isProcess = true;
    return true;
}

void MinimapDrag::OnDrag(engine::PointerEventData& /*eventData*/) { Check(); }

void MinimapDrag::OnPointerDown(engine::PointerEventData& /*eventData*/) { Check(); }

void MinimapDrag::Check() {
    engine::Camera* miniCam = minimapCamera.get();
    engine::RawImage* raw = minimapImage.get();
    Ostrel::HexCameraBase* rig = hexMapCamera.get();
    if (!isProcess || !miniCam || !raw || !rig) {
        return;
    }
    const Vec3 pointer = engine::Input::mousePosition();
    Vec2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            raw->rectTransform(), Vec2(pointer.x, pointer.y), uiCamera.get(), local)) {
        return;
    }
    const Vec2 offsetMin = raw->rectTransform()->offsetMin();
    // Measures from the image's lower left corner as a share of its size: local x 75 with
    // offsetMin x -150 and width 300 gives 225 / 300 = 0.75.
    const Vec3 viewport((local.x - offsetMin.x) / width, (local.y - offsetMin.y) / height, 0.0f);
    const engine::Ray ray = miniCam->ViewportPointToRay(viewport);
    engine::Transform* t = rig->transform();
    // The ray's origin supplies x and z without a ground hit, which relies on an orthographic
    // camera looking straight down, whose rays are vertical. ClampPosition then keeps the focus
    // point within the rig's bounds.
    t->setPosition(rig->ClampPosition(Vec3(ray.origin.x, t->position().y, ray.origin.z)));
}
