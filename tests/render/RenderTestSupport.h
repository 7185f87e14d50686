#pragma once
// Small helpers the renderer's tests share.
#include <gtest/gtest.h>

#include "engine/math/Vec3.h"

namespace rtest {

inline void Near(engine::Vec3 got, engine::Vec3 want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

} // namespace rtest
