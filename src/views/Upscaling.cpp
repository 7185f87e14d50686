/*
 * Start decides once whether to upscale. On a screen of at most maxHeight lines the object's own
 * camera stays in charge and nothing else is made. Otherwise that camera is redirected into a
 * texture, and a second camera is created whose UpscalingCamera component calls DrawQuad after
 * each of its renders. OnDestroy takes this apart again, and its checks also cover the case where
 * nothing was set up.
 */
#include "views/Upscaling.h"

#include <stdexcept>

#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Shader.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Maths.h"
#include "engine/render/Camera.h"
#include "engine/render/ImmediateDraw.h"
#include "views/UpscalingCamera.h"

namespace Ostrel {

void Upscaling::Start() {
    engine::Camera* source = GetComponent<engine::Camera>();
    if (!source) {
        throw std::runtime_error("Upscaling: its object \"" + sceneObject()->name() + "\" has no camera");
    }
    // newCamera is set on both paths, so users of it need not know whether upscaling is on.
    if (engine::Screen::height() <= maxHeight) {
        newCamera = source;
        return;
    }
    downSampleCamera = source;
    // Halves go to the even neighbour, as every rounding of the engine does.
    newWidth = engine::Maths::RoundToInt(static_cast<float>(engine::Screen::width()) /
                                         (static_cast<float>(engine::Screen::height()) / maxHeight));
    // A 1920 by 1080 screen gives 1920 / (1080 / 720) = 1280 columns for these 720 lines, which
    // keeps the screen's proportions.
    newHeight = maxHeight;
    rt = std::make_shared<engine::RenderTexture>(newWidth, newHeight, 24);
    rt->setFilterMode(engine::FilterMode::Trilinear);
    rt->Create();
    // The source gives up its tag because the new camera takes "MainCamera" below, and main-camera
    // look-ups must find that one.
    sceneObject()->setTag("Untagged");
    source->setTargetTexture(rt);
    material = std::make_shared<engine::Material>(engine::Shader::Find("Hidden/Invert"));
    material->setMainTexture(rt);

    engine::SceneObject* shown = engine::SceneObject::Create("UpscalingCamera");
    engine::Camera* cam = shown->AddComponent<engine::Camera>();
    cam->setDepth(-1.0f);
    cam->setClearFlags(source->clearFlags());
    // With an empty mask the camera renders no scene objects; its picture comes from the quad
    // alone.
    cam->setCullingMask(0);
    cam->setUseOcclusionCulling(false);
    cam->setAllowHDR(false);
    cam->setAllowMSAA(false);
    cam->setAllowDynamicResolution(false);
    shown->setTag("MainCamera");
    // The board was drawn with the source's projection from the source's place: a ray through a
    // screen point of this camera must be the ray through the same point of the picture.
    cam->setOrthographic(source->orthographic());
    cam->setFieldOfView(source->fieldOfView());
    cam->setOrthographicSize(source->orthographicSize());
    cam->setNearClipPlane(source->nearClipPlane());
    cam->setFarClipPlane(source->farClipPlane());
    cam->setAspect(source->aspect());
    // Same parent and same local position and rotation put both cameras in one pose. The values
    // are copied once, so later changes to the source's own transform or projection do not carry
    // over.
    shown->transform()->SetParent(transform()->parent(), false);
    shown->transform()->setLocalPosition(transform()->localPosition());
    shown->transform()->setLocalRotation(transform()->localRotation());
    newCamera = cam;
    UpscalingCamera* draw = shown->AddComponent<UpscalingCamera>();
    // Must be set before this camera first renders, because OnPostRender throws without it.
    draw->sourceCamera = this;
    drawCamera = draw;

    // The texture has to be filled before the quad samples it, so the source renders first.
    source->Render();
    DrawQuad();
}

// Start and UpscalingCamera::OnPostRender both call this, and it needs the material that Start
// makes on the upscaling path.
void Upscaling::DrawQuad() const {
    using engine::ImmediateDraw;
    // LoadOrtho replaces the current matrices with one that maps the unit square to the whole
    // target, so they are saved here and restored by PopMatrix.
    ImmediateDraw::PushMatrix();
    ImmediateDraw::SetPass(material.get(), 0);
    ImmediateDraw::LoadOrtho();
    ImmediateDraw::Begin(engine::ImmediateMode::Quads);
    ImmediateDraw::Color(engine::Color::white());
    // Each corner's texture coordinate equals its position, so the picture is neither flipped nor
    // cropped.
    ImmediateDraw::TexCoord2(0.0f, 0.0f);
    ImmediateDraw::Vertex3(0.0f, 0.0f, 0.0f);
    ImmediateDraw::TexCoord2(0.0f, 1.0f);
    ImmediateDraw::Vertex3(0.0f, 1.0f, 0.0f);
    ImmediateDraw::TexCoord2(1.0f, 1.0f);
    ImmediateDraw::Vertex3(1.0f, 1.0f, 0.0f);
    ImmediateDraw::TexCoord2(1.0f, 0.0f);
    ImmediateDraw::Vertex3(1.0f, 0.0f, 0.0f);
    ImmediateDraw::End();
    ImmediateDraw::PopMatrix();
}

// Releases the texture and detaches the source camera from it. The second camera's object goes
// too, since its component would throw on the next render once this one is gone.
void Upscaling::OnDestroy() {
    if (rt) {
        rt->Release();
        rt.reset();
    }
    if (engine::Camera* source = downSampleCamera.get()) {
        source->setTargetTexture(nullptr);
    }
    if (UpscalingCamera* draw = drawCamera.get()) {
        engine::Engine::Destroy(draw->sceneObject());
    }
}

} // namespace Ostrel
