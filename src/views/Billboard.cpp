/*
 * Takes the rotation from the main camera; without one the last rotation stays.
 */
#include "views/Billboard.h"

#include "engine/render/Camera.h"

void Billboard::Update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        return;
    }
    const engine::Transform* ct = cam->transform();
    transform()->setRotation(engine::Quat::LookRotation(ct->forward(), ct->up()));
}
