#pragma once
// A camera: projection, viewport and the conversions between world, viewport and screen space.
// Screen points are pixels from the lower-left corner of the target (the screen, or the target
// texture); their z is the distance in front of the camera along its forward axis. The camera
// looks along its object's +z.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec3.h"
#include "engine/ui/UiCamera.h"

namespace engine {

class FieldVisitor;
class RectTransform;
class RenderTexture;

enum class CameraClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// It is also the UI's camera, so canvases and rectangle conversions can be given a camera directly.
class Camera : public Behaviour, public UiCamera {
public:
    Camera();
    ~Camera() override;
    std::string typeName() const override { return "Camera"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    // The first enabled camera, in creation order, whose object is tagged "MainCamera" and active.
    static Camera* main();
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float v) { fieldOfView_ = v; }
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool v) { orthographic_ = v; }
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float v) { orthographicSize_ = v; }
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float v) { near_ = v; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float v) { far_ = v; }
    float depth() const override { return depth_; }
    void setDepth(float v) { depth_ = v; }
    int cullingMask() const { return cullingMask_; }
    void setCullingMask(int v) { cullingMask_ = v; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(CameraClearFlags v) { clearFlags_ = v; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }
    bool allowMSAA() const { return allowMSAA_; }
    void setAllowMSAA(bool v) { allowMSAA_ = v; }
    // Switches that are stored and read back; no backend of ours acts on them.
    bool useOcclusionCulling() const { return useOcclusionCulling_; }
    void setUseOcclusionCulling(bool v) { useOcclusionCulling_ = v; }
    bool allowHDR() const { return allowHDR_; }
    void setAllowHDR(bool v) { allowHDR_ = v; }
    bool allowDynamicResolution() const { return allowDynamicResolution_; }
    void setAllowDynamicResolution(bool v) { allowDynamicResolution_ = v; }

    // Width over height: the pixel rectangle's, unless set.
    float aspect() const;
    void setAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0.0f; }

    // Normalised viewport rectangle of the target.
    Rect rect() const { return rect_; }
    void setRect(Rect r) { rect_ = r; }
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    std::shared_ptr<RenderTexture> targetTexture() const { return target_; }
    void setTargetTexture(std::shared_ptr<RenderTexture> t) { target_ = std::move(t); }

    Mat4 worldToCameraMatrix() const;
    Mat4 cameraToWorldMatrix() const { return worldToCameraMatrix().Inverse(); }
    Mat4 projectionMatrix() const;

    Vec3 WorldToViewportPoint(Vec3 p) const;
    Vec3 ViewportToWorldPoint(Vec3 p) const;
    Vec3 WorldToScreenPoint(const Vec3& p) const override;
    Vec3 ScreenToWorldPoint(Vec3 p) const override;
    Vec3 ScreenToViewportPoint(Vec3 p) const;
    Vec3 ViewportToScreenPoint(Vec3 p) const;
    // A ray from the near plane through the point (perspective: from the camera's position's line).
    Ray ViewportPointToRay(Vec3 p) const;
    Ray ScreenPointToRay(Vec3 p) const;
    // The same for a point at the near plane (the UI's form).
    Ray ScreenPointToRay(const Vec2& p) const override { return ScreenPointToRay(Vec3(p.x, p.y, 0.0f)); }
    // Puts a screen-space-camera canvas planeDistance in front of the camera, facing it, scaled so
    // that its rectangle fills the view.
    void PlaceCanvas(RectTransform& canvasRect, float planeDistance) const override;

    // Renders this camera now (whether or not it is enabled): the installed renderer draws, and
    // runs the after-render hook of each behaviour on the camera's object while the camera's
    // target is current. When it returns, a target texture's pixels() hold the picture.
    void Render();
    int renderCount() const { return renderCount_; }

    // The scene walk (SceneRenderer) installs itself here; it calls afterRender once.
    using Renderer = std::function<void(Camera&, const std::function<void()>& afterRender)>;
    static void SetRenderer(Renderer renderer);
    // Renders every enabled camera on an active object: those with a target texture first, then
    // those drawing to the screen, each group by depth (ties in registry order).
    static void RenderAll();

    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float depth_ = 0.0f;
    int cullingMask_ = -1;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color background_{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    bool allowMSAA_ = true;
    bool useOcclusionCulling_ = true;
    bool allowHDR_ = true;
    bool allowDynamicResolution_ = false;
    float aspect_ = 0.0f;
    Rect rect_{0, 0, 1, 1};
    std::shared_ptr<RenderTexture> target_;
    int renderCount_ = 0;
};

} // namespace engine
