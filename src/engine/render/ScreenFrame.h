#pragma once
// What the screen showed after this frame's render pass, for screenshots and screen capture.
//
// A source supplies the pixels: the GL device installs one that reads its screen back; without a
// device the default is an image in memory that tests paint. Reads are bottom-up (row 0 is the
// bottom row). Screenshots asked for during a frame are written by Engine::Step right after that
// frame's render pass, as PNG files replaced atomically; one asked for after that point (in
// end-of-frame work) waits for the next frame's pass.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color32.h"

namespace engine {

class ScreenFrameSource {
public:
    virtual ~ScreenFrameSource();
    // Copies the w × h block at (x, y) into out (w × h pixels, rows bottom-up). The block lies
    // inside the screen.
    virtual void Read(int x, int y, int w, int h, Color32* out) = 0;
};

// The default source: an RGBA image of the screen's size. It restarts as (0, 0, 0, 0) when the
// screen size changes or the engine resets, and is otherwise never cleared.
class MemoryScreenFrame : public ScreenFrameSource {
public:
    void Read(int x, int y, int w, int h, Color32* out) override;

    int width() const;
    int height() const;
    // Outside the screen: ignored (set) or (0, 0, 0, 0) (get).
    void SetPixel(int x, int y, Color32 c);
    Color32 GetPixel(int x, int y) const;
    void Fill(Color32 c);
    std::vector<Color32>& pixels();
    // Back to an empty image (the reset of the engine).
    void Reset();

private:
    // Brings the image to the screen's size, restarting it when the size changed.
    void Fit() const;

    mutable int width_ = 0;
    mutable int height_ = 0;
    mutable std::vector<Color32> pixels_;
};

class ScreenFrame {
public:
    // The installed source, or the memory frame.
    static ScreenFrameSource& Source();
    // Null restores the memory frame.
    static void SetSource(std::shared_ptr<ScreenFrameSource> source);
    static MemoryScreenFrame& Memory();

    // The w × h block at (x, y) of the screen into out, rows bottom-up; the part of the block
    // outside the screen reads (0, 0, 0, 0).
    static void Read(int x, int y, int w, int h, std::vector<Color32>& out);

    // Queues a PNG of the frame, written after the next render pass.
    static void RequestScreenshot(const std::string& path);
    static int pendingScreenshots();
    // Writes what was requested (the engine calls this right after the render pass). Each file is
    // written to a temporary name and renamed; a failure is logged. True when all were written.
    static bool WritePendingScreenshots();
    // Called by the engine's frame step when a screenshot was written (or failed); the command
    // line uses it to report and to stop.
    struct ScreenshotResult {
        std::string path;
        bool ok = false;
        std::string error;
    };
    using ScreenshotListener = std::function<void(const ScreenshotResult&)>;
    static void SetScreenshotListener(ScreenshotListener listener);

    // PNG bytes of the whole screen frame (empty when the screen has no size).
    static std::vector<std::uint8_t> EncodePng();
};

} // namespace engine
