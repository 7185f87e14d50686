#pragma once
// An OpenGL ES 3.0 context for the pixel device. Headless by default: EGL on Mesa's surfaceless
// platform, which needs no display at all; the screen is then only an off-screen framebuffer of the
// device. On request a window (SDL2) shows that framebuffer, and its mouse, wheel, touch and key
// events feed engine::Input.
//
// One context per process is current on the thread that made it; the device and every GL call
// live on that thread (the main thread).
#include <memory>
#include <string>

namespace engine {

class GlContext {
public:
    virtual ~GlContext();

    // EGL surfaceless; null with the reason in `error` when none can be made.
    static std::unique_ptr<GlContext> CreateHeadless(std::string& error);
    // A window of that size (pixels) with its own ES 3.0 context; null with the reason in
    // `error`, for example when there is no display.
    static std::unique_ptr<GlContext> CreateWindow(int width, int height, const std::string& title,
                                                   std::string& error);

    // "OpenGL ES 3.x Mesa ..." as the driver names itself.
    std::string version() const;
    virtual bool windowed() const { return false; }

    // Window: copies the framebuffer `fbo` (width × height) onto the window and shows it.
    virtual void Present(unsigned fbo, int width, int height);
    // Window: hands the pending events to engine::Input. False once the window was closed.
    virtual bool PumpEvents() { return true; }

protected:
    GlContext() = default;
};

} // namespace engine
