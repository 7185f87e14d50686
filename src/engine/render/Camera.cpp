/*
 * Turns a camera's settings into view and projection matrices, converts points and rays between
 * world, viewport and screen, and passes drawing to one installed renderer. Enabling a camera adds
 * it to a shared registry and disabling removes it; the lookups for the main camera and for all
 * cameras read that list. Screen conversions pass through viewport space, where pixelRect()
 * supplies the pixels and aspect() the shape of the view. Rendering ends in the post-render hooks,
 * run by the renderer or directly when none is installed.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/RenderTexture.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SceneRenderer.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

std::vector<Ref<Camera>>& Registry() {
    static std::vector<Ref<Camera>> cameras;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        // Static storage needs no capture, so the hook stays valid after this call; the flag keeps
        // it from being added twice.
        Engine::AddResetHook([] { cameras.clear(); });
    }
    return cameras;
}

Camera::Renderer& InstalledRenderer() {
    static Camera::Renderer renderer;
    return renderer;
}
} // namespace

Camera::Camera() = default;
Camera::~Camera() = default;

void Camera::Visit(FieldVisitor& v) {
    v.Field("fieldOfView", fieldOfView_);
    v.Field("orthographic", orthographic_);
    v.Field("orthographicSize", orthographicSize_);
    v.Field("nearClipPlane", near_);
    v.Field("farClipPlane", far_);
    v.Field("depth", depth_);
    v.Field("cullingMask", cullingMask_);
    v.Field("clearFlags", clearFlags_);
    v.Field("backgroundColor", background_);
    v.Field("allowMSAA", allowMSAA_);
    v.Field("useOcclusionCulling", useOcclusionCulling_);
    v.Field("allowHDR", allowHDR_);
    v.Field("allowDynamicResolution", allowDynamicResolution_);
    // 0 keeps the aspect following the pixel rectangle.
    v.Field("aspect", aspect_);
    v.Field("rect", rect_);
    v.Field("targetTexture", target_);
}

void Camera::OnEnable() {
    auto& reg = Registry();
    // References whose camera is gone are dropped here too. The new entry goes last, so a camera
    // switched off and on again moves behind the others, which matters to main() when several
    // carry the tag.
    reg.erase(std::remove_if(reg.begin(), reg.end(), [](const Ref<Camera>& c) { return !c; }), reg.end());
    reg.push_back(Ref<Camera>(this));
    // The render phase of the frame renders the cameras unless a module installed its own pass.
    if (Engine* e = Engine::Current(); e && !e->hasRenderPass()) {
        SceneRenderer::Install();
    }
    // World-space canvases without a camera of their own take their events through the main camera.
    UiCamera::SetMainProvider([]() -> UiCamera* { return Camera::main(); });
}

void Camera::OnDisable() {
    auto& reg = Registry();
    reg.erase(std::remove_if(reg.begin(), reg.end(), [this](const Ref<Camera>& c) { return !c || c.get() == this; }),
              reg.end());
}

// Returns a fresh list, so callers may enable or disable cameras while walking it. The pointers do
// not keep the cameras alive.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (auto& c : Registry()) {
        if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled()) {
            out.push_back(cam);
        }
    }
    return out;
}

Camera* Camera::main() {
    for (Camera* c : allCameras()) {
        if (c->sceneObject() && c->sceneObject()->CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

float Camera::aspect() const {
    if (aspect_ > 0.0f) {
        return aspect_;
    }
    Rect r = pixelRect();
    // A rectangle without height gives 1, which avoids dividing by zero.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Rect Camera::pixelRect() const {
    float w = 0.0f;
    float h = 0.0f;
    if (target_) {
        w = static_cast<float>(target_->width());
        h = static_cast<float>(target_->height());
    } else {
        w = static_cast<float>(Screen::width());
        h = static_cast<float>(Screen::height());
    }
    // The edges are clamped, not the size, so a rectangle reaching outside the target is cut off:
    // x = -0.25 with width 1 on 800 pixels gives 0 to 600.
    float x0 = std::clamp(rect_.x, 0.0f, 1.0f);
    float y0 = std::clamp(rect_.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect_.x + rect_.width, 0.0f, 1.0f);
    float y1 = std::clamp(rect_.y + rect_.height, 0.0f, 1.0f);
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

// Rounds before the cast, which would otherwise cut a width of 599.9999 down to 599.
int Camera::pixelWidth() const { return static_cast<int>(std::nearbyint(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::nearbyint(pixelRect().height)); }

Mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // The scale is left out on purpose: a scaled object or parent would otherwise stretch the
    // view.
    Mat4 world = t ? Mat4::TRS(t->position(), t->rotation(), Vec3::one()) : Mat4::identity();
    // Camera space looks down -z, as the projection expects.
    return Mat4::Scale(Vec3(1, 1, -1)) * world.Inverse();
}

Mat4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic_) {
        // orthographicSize_ is half the view's height: size 5 with aspect 2 spans -10 to 10 across
        // and -5 to 5 upwards.
        return Mat4::Ortho(-orthographicSize_ * a, orthographicSize_ * a, -orthographicSize_, orthographicSize_, near_,
                           far_);
    }
    return Mat4::Perspective(fieldOfView_, a, near_, far_);
}

Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
    Mat4 view = worldToCameraMatrix();
    Vec3 v = view.MultiplyPoint3x4(p);
    Vec4 clip = projectionMatrix() * Vec4(v.x, v.y, v.z, 1.0f);
    float w = clip.w;
    if (std::fabs(w) < 1e-20f) {
        w = 1e-20f;
    }
    return Vec3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -v.z);
}

// Undoes WorldToViewportPoint straight from the settings, with p.z as the distance in front. With
// a 90 degree field of view and aspect 1, the point (1, 0.5, 10) becomes (10, 0, -10) in camera
// space.
Vec3 Camera::ViewportToWorldPoint(Vec3 p) const {
    float nx = p.x * 2.0f - 1.0f;
    float ny = p.y * 2.0f - 1.0f;
    float a = aspect();
    Vec3 v;
    if (orthographic_) {
        v = Vec3(nx * orthographicSize_ * a, ny * orthographicSize_, -p.z);
    } else {
        float t = std::tan(fieldOfView_ * 0.5f * kDegToRad);
        v = Vec3(nx * p.z * t * a, ny * p.z * t, -p.z);
    }
    return cameraToWorldMatrix().MultiplyPoint3x4(v);
}

Vec3 Camera::ScreenToViewportPoint(Vec3 p) const {
    Rect r = pixelRect();
    // An empty pixel rectangle divides by 1 instead of 0.
    float w = r.width > 0.0f ? r.width : 1.0f;
    float h = r.height > 0.0f ? r.height : 1.0f;
    return Vec3((p.x - r.x) / w, (p.y - r.y) / h, p.z);
}

Vec3 Camera::ViewportToScreenPoint(Vec3 p) const {
    Rect r = pixelRect();
    return Vec3(r.x + p.x * r.width, r.y + p.y * r.height, p.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& p) const {
    return ViewportToScreenPoint(WorldToViewportPoint(p));
}
Vec3 Camera::ScreenToWorldPoint(Vec3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

// The incoming z is ignored, as the ray starts on the near plane. Orthographic rays all run along
// forward. Perspective rays point away from the eye, so near_ must not be 0, or the start would be
// the eye itself and the direction would have no length.
Ray Camera::ViewportPointToRay(Vec3 p) const {
    Vec3 nearPoint = ViewportToWorldPoint(Vec3(p.x, p.y, near_));
    if (orthographic_) {
        const Transform* t = transform();
        return Ray(nearPoint, t ? t->forward() : Vec3::forward());
    }
    Vec3 eye = transform() ? transform()->position() : Vec3::zero();
    return Ray(nearPoint, nearPoint - eye);
}

void Camera::PlaceCanvas(RectTransform& canvasRect, float planeDistance) const {
    const Transform* t = transform();
    const float height = canvasRect.rect().height;
    // The negated comparison also turns away a NaN height, before it can reach the division below.
    if (!t || !(height > 0.0f)) {
        return;
    }
    // Only heights are matched: orthographic size 5 shows 10 units, so a canvas 1000 high gets
    // scale 0.01. Its width fills the view only if its proportions match the camera's.
    const float viewHeight = orthographic_ ? 2.0f * orthographicSize_
                                           : 2.0f * planeDistance * std::tan(fieldOfView_ * 0.5f * kDegToRad);
    const float scale = viewHeight / height;
    // Only what differs is written, so a canvas that stays put does not mark its tree as moved.
    const Vec3 parentScale = canvasRect.parent() ? canvasRect.parent()->lossyScale() : Vec3::one();
    // The parent's scale is divided out so the canvas ends at the wanted world scale; a parent
    // scale of 0 leaves the value undivided.
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    const Vec3 local(div(scale, parentScale.x), div(scale, parentScale.y), div(scale, parentScale.z));
    if (canvasRect.localScale() != local) {
        canvasRect.setLocalScale(local);
    }
    if (canvasRect.rotation() != t->rotation()) {
        canvasRect.setRotation(t->rotation());
    }
    const Vec3 position = t->position() + t->forward() * planeDistance;
    if (canvasRect.position() != position) {
        canvasRect.setPosition(position);
    }
}

Ray Camera::ScreenPointToRay(Vec3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

// One renderer serves all cameras. An empty function takes it away, and Render() then runs just
// the hooks.
void Camera::SetRenderer(Renderer renderer) { InstalledRenderer() = std::move(renderer); }

void Camera::Render() {
    ++renderCount_;
    auto afterRender = [this] {
        if (SceneObject* o = sceneObject()) {
            for (Behaviour* b : o->GetComponents<Behaviour>()) {
                // Checked right before each call, since an earlier hook may have disabled this
                // behaviour.
                if (b->isActiveAndEnabled()) {
                    Engine::Guard("OnPostRender", [b] { b->OnPostRender(); });
                }
            }
        }
    };
    if (InstalledRenderer()) {
        InstalledRenderer()(*this, afterRender);
    } else {
        afterRender();
    }
}

void Camera::RenderAll() {
    const std::vector<Camera*> cams = SceneRenderer::FrameOrder();
    // Rendering runs hooks that may destroy or disable a later camera. The references can be
    // tested for that at each turn, where raw pointers would dangle.
    std::vector<Ref<Camera>> refs(cams.begin(), cams.end());
    for (auto& c : refs) {
        if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled()) {
            cam->Render();
        }
    }
}

} // namespace engine
