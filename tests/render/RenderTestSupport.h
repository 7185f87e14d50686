#pragma once
// Small helpers the renderer's tests share.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec3.h"

namespace rtest {

// A new object at `position`.
inline engine::SceneObject* Place(const std::string& name, engine::Vec3 position) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->transform()->setPosition(position);
    return o;
}

inline void Near(engine::Vec3 got, engine::Vec3 want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

} // namespace rtest
