/*
 * Supplies the pixels of the finished frame and turns queued screenshot requests into PNG files.
 * One static FrameState holds the memory image, the installed source, the request queue and the
 * listener. Reads pass through ScreenFrame::Read, which clips the block to the screen and asks the
 * current source only for the visible part. EncodePng builds on that read, and
 * WritePendingScreenshots encodes once and writes the same bytes to each queued path. The memory
 * image checks the screen size on access, so it needs no resize notice.
 */
#include "engine/render/ScreenFrame.h"

#include <algorithm>
#include <mutex>

#include "engine/assets/ImageCodec.h"
#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
struct FrameState {
    MemoryScreenFrame memory;
    // Null while the memory frame serves as the source.
    std::shared_ptr<ScreenFrameSource> source;
    std::vector<std::string> requests;
    ScreenFrame::ScreenshotListener listener;
};

// Built on first use, which is also when the reset hook is registered; call_once keeps later calls
// from adding the hook again.
FrameState& State() {
    static FrameState state;
    static std::once_flag hook;
    std::call_once(hook, [] {
        // The installed source belongs to its device and outlives an engine; what a frame asked
        // for and painted does not.
        Engine::AddResetHook([] {
            State().memory.Reset();
            State().requests.clear();
            State().listener = nullptr;
        });
    });
    return state;
}

size_t Index(int x, int y, int w) {
    return static_cast<size_t>(x) + static_cast<size_t>(w) * static_cast<size_t>(y);
}
} // namespace

ScreenFrameSource::~ScreenFrameSource() = default;

// Const because the getters call it too, hence the mutable members. The size test on pixels_ also
// catches a caller who resized the vector obtained from pixels(); the image then restarts clear
// instead of being indexed out of bounds. A negative screen size counts as 0.
void MemoryScreenFrame::Fit() const {
    const int w = std::max(0, Screen::width());
    const int h = std::max(0, Screen::height());
    if (w != width_ || h != height_ || pixels_.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
        width_ = w;
        height_ = h;
        pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Color32{});
    }
}

int MemoryScreenFrame::width() const {
    Fit();
    return width_;
}

int MemoryScreenFrame::height() const {
    Fit();
    return height_;
}

// Goes through GetPixel, so even a block reaching past the screen is filled completely, with clear
// pixels outside.
void MemoryScreenFrame::Read(int x, int y, int w, int h, Color32* out) {
    Fit();
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            out[Index(i, j, w)] = GetPixel(x + i, y + j);
        }
    }
}

void MemoryScreenFrame::SetPixel(int x, int y, Color32 c) {
    Fit();
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        pixels_[Index(x, y, width_)] = c;
    }
}

Color32 MemoryScreenFrame::GetPixel(int x, int y) const {
    Fit();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    return pixels_[Index(x, y, width_)];
}

void MemoryScreenFrame::Fill(Color32 c) {
    Fit();
    std::fill(pixels_.begin(), pixels_.end(), c);
}

// The reference stays valid, but a later access may refill the vector when the screen size has
// changed, so don't keep element pointers or iterators across frames.
std::vector<Color32>& MemoryScreenFrame::pixels() {
    Fit();
    return pixels_;
}

// With the size at 0, the next access on a screen with any area allocates a clear image, even if
// the screen size is the same as before.
void MemoryScreenFrame::Reset() {
    width_ = 0;
    height_ = 0;
    pixels_.clear();
}

ScreenFrameSource& ScreenFrame::Source() {
    FrameState& s = State();
    if (s.source) {
        return *s.source;
    }
    return s.memory;
}

// Drops this class's share of the previous source, so a reference obtained earlier from Source()
// may dangle afterwards.
void ScreenFrame::SetSource(std::shared_ptr<ScreenFrameSource> source) {
    State().source = std::move(source);
}

MemoryScreenFrame& ScreenFrame::Memory() {
    return State().memory;
}

void ScreenFrame::Read(int x, int y, int w, int h, std::vector<Color32>& out) {
    w = std::max(0, w);
    h = std::max(0, h);
    out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Color32{});
    // The part of the block inside the screen comes from the source; the rest stays clear.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + w, Screen::width());
    const int y1 = std::min(y + h, Screen::height());
    // Nothing of the block is visible: out is already clear, and the source is not asked for an
    // empty block.
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    const int iw = x1 - x0;
    const int ih = y1 - y0;
    std::vector<Color32> inside(static_cast<size_t>(iw) * static_cast<size_t>(ih));
    Source().Read(x0, y0, iw, ih, inside.data());
    for (int j = 0; j < ih; ++j) {
        // Rows are copied one by one because the two buffers differ in width. For a 4 x 1 block at
        // x = -2 on a 100 wide screen, x0 = 0 and iw = 2, so the two pixels land at out[2] and
        // out[3] while out[0] and out[1] stay clear.
        std::copy_n(inside.begin() + static_cast<std::ptrdiff_t>(Index(0, j, iw)), iw,
                    out.begin() + static_cast<std::ptrdiff_t>(Index(x0 - x, y0 - y + j, w)));
    }
}

std::vector<std::uint8_t> ScreenFrame::EncodePng() {
    const int w = Screen::width();
    const int h = Screen::height();
    if (w <= 0 || h <= 0) {
        return {};
    }
    std::vector<Color32> frame;
    Read(0, 0, w, h, frame);
    // The frame is bottom-up, the file top-down.
    std::vector<std::uint8_t> rgba(frame.size() * 4);
    for (int y = 0; y < h; ++y) {
        // With h = 3, file row 0 takes frame row 2 and file row 2 takes frame row 0.
        const Color32* row = frame.data() + Index(0, h - 1 - y, w);
        std::uint8_t* dst = rgba.data() + Index(0, y, w) * 4;
        for (int x = 0; x < w; ++x) {
            dst[4 * x] = row[x].r;
            dst[4 * x + 1] = row[x].g;
            dst[4 * x + 2] = row[x].b;
            dst[4 * x + 3] = row[x].a;
        }
    }
    return ImageCodec::EncodePng(w, h, rgba.data());
}

// Duplicates are kept: a path asked for twice is written and reported twice.
void ScreenFrame::RequestScreenshot(const std::string& path) {
    State().requests.push_back(path);
}

int ScreenFrame::pendingScreenshots() {
    return static_cast<int>(State().requests.size());
}

void ScreenFrame::SetScreenshotListener(ScreenshotListener listener) {
    State().listener = std::move(listener);
}

bool ScreenFrame::WritePendingScreenshots() {
    FrameState& s = State();
    if (s.requests.empty()) {
        return true;
    }
    // The queue is taken over before any listener runs, so a screenshot requested from inside a
    // listener joins the emptied queue and waits for the next call. The explicit clear is needed
    // because a moved-from vector has no guaranteed content.
    const std::vector<std::string> requests = std::move(s.requests);
    s.requests.clear();
    const std::vector<std::uint8_t> png = EncodePng();
    bool all = true;
    for (const std::string& path : requests) {
        ScreenshotResult result{path, false, {}};
        // An empty encoding fails each request separately, so the listener still hears about every
        // path.
        if (png.empty()) {
            result.error = "the screen has no pixels to encode";
        } else {
            result.ok = AtomicFile::Write(
                path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), &result.error);
        }
        if (!result.ok) {
            all = false;
            Log::Error("Screenshot " + path + " could not be written: " + result.error);
        }
        if (s.listener) {
            // Runs a copy, because a listener that calls SetScreenshotListener would otherwise
            // destroy the function while it is executing.
            ScreenshotListener listener = s.listener;
            Engine::Guard("screenshot listener", [&] { listener(result); });
        }
    }
    return all;
}

} // namespace engine
