/*
 * Draws a two-point line as an object of its own and destroys it after a given time. DrawLine sets
 * a deadline on one of two clocks, and Update and FixedUpdate each watch their own.
 */
#include "views/DebugLine.h"

#include <cmath>
#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/math/Maths.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/serial/FieldVisitor.h"

using engine::Vec3;

void DebugLine::Visit(engine::FieldVisitor& v) {
    v.Field("destroy_time", destroy_time);
    v.Field("fixed_destroy_time", fixed_destroy_time);
}

// The view's height at that distance divided by the pixel rows. With a 60 degree field of view,
// 1000 rows and a distance of 10: 2 * 10 * tan(30) / 1000, about 0.0115.
float DebugLine::CalcPixelHeightAtDist(float dist) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        return 0.0f;
    }
    return 2.0f * dist * std::tan(cam->fieldOfView() * engine::Maths::Deg2Rad * 0.5f) /
           static_cast<float>(cam->pixelHeight());
}

engine::SceneObject* DebugLine::DrawLine(Vec3 start, Vec3 end, engine::Color color, float duration, float width) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        return nullptr;
    }
    const Vec3 eye = cam->transform()->position();
    engine::SceneObject* o = engine::SceneObject::Create("debug_line");
    auto* lr = o->AddComponent<engine::LineRenderer>();
    lr->setSharedMaterial(std::make_shared<engine::Material>(engine::Shader::Find("Mobile/Particles/Additive")));
    lr->setPositionCount(2);
    lr->SetPosition(0, start);
    lr->SetPosition(1, end);
    lr->SetColors(color, color);
    // Each end is sized by its own distance from the eye, so a line running into the depth keeps
    // an even width on screen.
    lr->SetWidth(CalcPixelHeightAtDist(Vec3::Distance(start, eye)) * width,
                 CalcPixelHeightAtDist(Vec3::Distance(end, eye)) * width);
    auto* line = o->AddComponent<DebugLine>();
    // A fixed step runs on its own clock, where the frame time reads as the fixed-step time.
    if (engine::Time::time() != engine::Time::fixedTime()) {
        line->destroy_time = engine::Time::time() + duration;
    } else {
        // The deadline that is not set keeps its float maximum, so the other clock never removes
        // the line.
        line->fixed_destroy_time = engine::Time::fixedTime() + duration;
    }
    return o;
}

void DebugLine::Update() {
    // Strictly later, so a line of duration 0 drawn at time 5.0 survives while the clock still
    // reads 5.0.
    if (engine::Time::time() > destroy_time) {
        engine::Engine::Destroy(sceneObject());
    }
}

void DebugLine::FixedUpdate() {
    if (engine::Time::fixedTime() > fixed_destroy_time) {
        engine::Engine::Destroy(sceneObject());
    }
}
