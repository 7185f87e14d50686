// The screen frame: the memory frame tests paint, a replaced source, reads of blocks partly
// outside the screen, and screenshots written right after the render pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/assets/ImageCodec.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ScreenFrame.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {
// Paints the memory frame or installs a source, then checks what comes back through
// ScreenFrame::Read, Texture2D::ReadPixels or a decoded screenshot file. The fixture fixes the
// screen at 4 × 3, and the block sizes, edges and array indices in the tests are worked out from
// that. Rows count from the bottom in the frame, so DecodeBottomUp turns a file's rows over before
// the two are compared. Screenshot requests only queue a path; Step() runs the frame in which the
// file is written and the listener is told.
class ScreenFrameTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        Screen::SetResolution(4, 3);
    }
    // The source is static state of ScreenFrame, so it is taken out here or the next test would
    // read from it instead of the memory frame.
    void TearDown() override {
        ScreenFrame::SetSource(nullptr);
        vtest::EngineTest::TearDown();
    }
    // Each pixel carries its own coordinates, so any flip or shift shows.
    static Color32 At(int x, int y) {
        // Steps of 10 keep neighbours apart: (2, 1) becomes (20, 10, 7, 255). The fixed blue and
        // alpha make even (0, 0) differ from a clear pixel. The casts would wrap from coordinate
        // 26 on, far beyond this screen.
        return Color32(static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * y), 7, 255);
    }
    // Loops over the current screen size and writes to the memory frame, so a source set with
    // SetSource would not show these pixels.
    static void PaintCoordinates() {
        for (int y = 0; y < Screen::height(); ++y) {
            for (int x = 0; x < Screen::width(); ++x) {
                ScreenFrame::Memory().SetPixel(x, y, At(x, y));
            }
        }
    }
};

// Stands in for a real frame: it records each block it is asked for and fills it with one colour
// that differs from clear, so a test can tell pixels the source gave from pixels Read filled in
// itself.
class CountingSource : public ScreenFrameSource {
public:
    void Read(int x, int y, int w, int h, Color32* out) override {
        calls.push_back({x, y, w, h});
        // Exactly w * h pixels are written, with no gap between rows; out must have room for that
        // many.
        for (int i = 0; i < w * h; ++i) {
            out[i] = Color32(1, 2, 3, 4);
        }
    }
    struct Call {
        int x, y, w, h;
    };
    std::vector<Call> calls;
};

// Asks for a screenshot from Update, which runs before the render pass of the same frame, so the
// picture belongs to the frame that asked.
class Requester : public Behaviour {
public:
    void Update() override {
        if (!updatePath.empty()) {
            ScreenFrame::RequestScreenshot(updatePath);
            // Clearing the path makes the request happen once; otherwise each later Step would ask
            // again.
            updatePath.clear();
        }
    }
    std::string updatePath;
};

// The path is taken by value because the coroutine goes on after its caller's expression has
// ended; a reference to a temporary string would dangle by then.
Task RequestAtEndOfFrame(std::string path) {
    co_await EndOfFrame();
    ScreenFrame::RequestScreenshot(path);
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one.
std::vector<Color32> DecodeBottomUp(const std::string& path, int& w, int& h) {
    const std::string bytes = vtest::ReadFile(path);
    ImageCodec::Image image;
    EXPECT_TRUE(ImageCodec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image));
    w = image.width;
    h = image.height;
    std::vector<Color32> out(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The file's first row is the top one. In a 4 × 3 image, output row 0 takes file row
            // 2, so pixel (1, 0) starts at byte 4 * (1 + 4 * 2) = 36.
            const std::uint8_t* p = &image.rgba[static_cast<size_t>(4 * (x + w * (h - 1 - y)))];
            out[static_cast<size_t>(x + w * y)] = Color32(p[0], p[1], p[2], p[3]);
        }
    }
    return out;
}
} // namespace

TEST_F(ScreenFrameTest, TextureReadsThePaintedFrameBottomUpAndClearOutside) {
    PaintCoordinates();
    Texture2D tex(3, 3, TextureFormat::RGBA32, false);
    // Filled with a colour that is neither painted nor clear, so the clear texels expected below
    // prove that ReadPixels wrote them and did not just skip them.
    tex.SetPixels32(std::vector<Color32>(9, Color32(200, 200, 200, 200)));
    // A block from (2, 1) of 3 × 3: the column x = 4 and the row y = 3 lie outside the 4 × 3 screen.
    tex.ReadPixels(Rect(2, 1, 3, 3), 0, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Texel (0, 0) shows screen pixel (2, 1). Four of the nine texels land inside the
            // screen, the other five must be clear.
            const int sx = 2 + x, sy = 1 + y;
            const bool inside = sx < 4 && sy < 3;
            EXPECT_EQ(Color32(tex.GetPixel(x, y)), inside ? At(sx, sy) : Color32()) << x << "," << y;
        }
    }
    // A destination offset moves the block; what falls outside the texture is dropped.
    tex.ReadPixels(Rect(0, 0, 2, 2), 2, 2);
    // Of the 2 × 2 block placed at (2, 2), only its first pixel fits into the 3 × 3 texture.
    EXPECT_EQ(Color32(tex.GetPixel(2, 2)), At(0, 0));
    EXPECT_EQ(Color32(tex.GetPixel(0, 0)), At(2, 1)) << "outside the block is kept";
}

TEST_F(ScreenFrameTest, MemoryFrameRestartsClearWhenTheSizeChanges) {
    ScreenFrame::Memory().Fill(Color32(9, 9, 9, 9));
    EXPECT_EQ(ScreenFrame::Memory().GetPixel(3, 2), Color32(9, 9, 9, 9));
    Step();
    EXPECT_EQ(ScreenFrame::Memory().GetPixel(3, 2), Color32(9, 9, 9, 9)) << "frames never clear it";
    Screen::SetResolution(5, 3);
    EXPECT_EQ(ScreenFrame::Memory().width(), 5);
    // (3, 2) exists in both sizes and held a colour before, so a clear value here shows that the
    // old pixels were not carried over.
    EXPECT_EQ(ScreenFrame::Memory().GetPixel(3, 2), Color32());
    EXPECT_EQ(ScreenFrame::Memory().pixels().size(), 15u);
}

TEST_F(ScreenFrameTest, AReplacedSourceIsAskedOnlyForTheBlockInsideTheScreen) {
    auto source = std::make_shared<CountingSource>();
    ScreenFrame::SetSource(source);
    std::vector<Color32> out;
    // The block covers x -1..1 and y 1..4. Inside the screen that leaves x 0..1 and y 1..2, so the
    // source should be asked for 2 × 2 from (0, 1).
    ScreenFrame::Read(-1, 1, 3, 4, out);
    ASSERT_EQ(source->calls.size(), 1u);
    EXPECT_EQ(source->calls[0].x, 0);
    EXPECT_EQ(source->calls[0].y, 1);
    EXPECT_EQ(source->calls[0].w, 2);
    EXPECT_EQ(source->calls[0].h, 2);
    // The output keeps the requested size of 3 × 4, whatever part was clipped, so indices still go
    // by the caller's width of 3.
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[0], Color32()) << "x = -1";
    EXPECT_EQ(out[1], Color32(1, 2, 3, 4));
    // Row 2, column 2 of the block is screen pixel (1, 3).
    EXPECT_EQ(out[3 * 2 + 2], Color32()) << "y = 3 is above the screen";

    // A block wholly outside never reaches the source.
    ScreenFrame::Read(10, 10, 2, 2, out);
    EXPECT_EQ(source->calls.size(), 1u);

    ScreenFrame::SetSource(nullptr);
    ScreenFrame::Memory().SetPixel(0, 0, Color32(5, 5, 5, 5));
    ScreenFrame::Read(0, 0, 1, 1, out);
    EXPECT_EQ(out[0], Color32(5, 5, 5, 5));
}

TEST_F(ScreenFrameTest, ScreenshotOfTheFrameIsWrittenRightAfterTheRenderPass) {
    int passes = 0;
    // The frame is painted nowhere but in this pass. A screenshot taken before it would hold a
    // clear frame and fail the comparison below.
    engine().SetRenderPass([&] {
        ++passes;
        PaintCoordinates(); // what this frame draws
    });
    auto* requester = SceneObject::Create("shot")->AddComponent<Requester>();
    const std::string path = temp().file("frame.png");
    requester->updatePath = path;
    std::vector<ScreenFrame::ScreenshotResult> results;
    ScreenFrame::SetScreenshotListener([&](const ScreenFrame::ScreenshotResult& r) { results.push_back(r); });
    Step();
    ASSERT_EQ(passes, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok) << results[0].error;
    int w = 0, h = 0;
    const std::vector<Color32> decoded = DecodeBottomUp(path, w, h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 3);
    std::vector<Color32> frame;
    ScreenFrame::Read(0, 0, 4, 3, frame);
    EXPECT_EQ(decoded, frame);
    // Index 1 + 4 * 2 = 9 is pixel (1, 2), painted (10, 20, 7, 255).
    EXPECT_EQ(decoded[static_cast<size_t>(1 + 4 * 2)], At(1, 2)) << "row 0 of the frame is the file's last";
    EXPECT_EQ(ScreenFrame::pendingScreenshots(), 0);
    for (const auto& entry : std::filesystem::directory_iterator(temp().path())) {
        EXPECT_EQ(entry.path().filename(), "frame.png") << "no temporary file stays";
    }
}

TEST_F(ScreenFrameTest, ARequestAtEndOfFrameWaitsForTheNextFrame) {
    engine().SetRenderPass([] {});
    const std::string path = temp().file("late.png");
    auto* host = SceneObject::Create("host")->AddComponent<Requester>();
    Step();
    host->StartTask(RequestAtEndOfFrame(path));
    Step(); // the task asks at this frame's end, after the pass
    EXPECT_FALSE(std::filesystem::exists(path));
    // The request came too late for this frame's screenshots, so it stays in the queue and the
    // next Step serves it.
    EXPECT_EQ(ScreenFrame::pendingScreenshots(), 1);
    Step();
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ScreenFrameTest, AFailedWriteIsLoggedAndLeavesTheOldFile) {
    const std::string path = temp().file("kept.png");
    vtest::WriteFile(path, "old");
    AtomicFile::SetFaultHook([](const std::string&) { return true; });
    std::vector<ScreenFrame::ScreenshotResult> results;
    ScreenFrame::SetScreenshotListener([&](const ScreenFrame::ScreenshotResult& r) { results.push_back(r); });
    vtest::LogCapture log;
    ScreenFrame::RequestScreenshot(path);
    ScreenFrame::RequestScreenshot(temp().file("missing/folder/x.png"));
    Step();
    // A failed write still reaches the listener, one result for each request and in the order they
    // were made.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_FALSE(results[1].ok);
    EXPECT_EQ(vtest::ReadFile(path), "old");
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "Screenshot " + path + " could not be written"));
    EXPECT_EQ(log.count("could not be written"), 2u);
}
