#pragma once
// Pixel tests on the GL device: one headless context for the whole test program, golden images
// with a small tolerance, and the rule for machines without a context (skip, except in CI).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/gl/GlDevice.h"

namespace engine {
class GlContext;
}

namespace vtest {

// The process's headless context, made on first call; null (and `error` set) when none can be made.
engine::GlContext* GlTestContext(std::string* error = nullptr);

// CI=true: a missing context fails the GL tests, so a broken install never passes as a skip.
bool InCi();

// Compares a picture (rows bottom-up) with tests/render/golden/<name>.png: a channel may differ by
// 3, and at most 0.5 % of the pixels by more. A mismatch writes the actual picture and a
// difference picture into the build folder and names both; VKTA_UPDATE_GOLDEN=1 rewrites the
// golden from the picture instead.
::testing::AssertionResult MatchesGolden(const std::string& name, int width, int height,
                                         const std::vector<engine::Color32>& pixels);

// Decodes a PNG file into rows bottom-up.
bool DecodePngFile(const std::string& path, int& width, int& height, std::vector<engine::Color32>& pixels);

} // namespace vtest

// Skips the test (fails it in CI) when no context can be made.
#define VKTA_REQUIRE_GL()                                                                                    \
    do {                                                                                                     \
        std::string glError_;                                                                                \
        if (!::vtest::GlTestContext(&glError_)) {                                                            \
            if (::vtest::InCi()) {                                                                           \
                FAIL() << "EGL: no surfaceless context (" << glError_ << ") in CI";                          \
            }                                                                                                \
            GTEST_SKIP() << "EGL: no surfaceless context (" << glError_ << "); GL tests skipped";            \
        }                                                                                                    \
    } while (0)

namespace vtest {

// A fixture that draws through the GL device: `Base`'s set-up, then a device on the shared context
// made current (or the test skipped, failed in CI, where no context can be made).
template <class Base>
class GlFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        VKTA_REQUIRE_GL();
        device_ = std::make_unique<engine::GlDevice>(GlTestContext());
        engine::RenderDevice::SetCurrent(device_.get());
    }
    void TearDown() override {
        device_.reset();
        Base::TearDown();
    }
    std::unique_ptr<engine::GlDevice> device_;
};

} // namespace vtest
