// Screen capture on a painted memory frame: files, bytes, sprites, the album, and captures that
// end with their tool.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Util.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/ScreenFrame.h"
#include "support/TestSupport.h"
#include "ui/ScreenCaptureTool.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Drives ScreenCaptureTool against an in-memory frame of 200 by 100 pixels whose regions differ in
// colour, so a pixel's colour shows which part of the screen it came from. Screen captures are
// only queued by the call: a test makes the request, runs Step() to reach the end of the frame,
// then decodes the file or bytes and compares pixels through At. Captures from a camera finish
// inside the call and need no Step(). The last tests swap in a device that paints clear colours,
// so a camera's picture has content to check.
class CaptureTest : public vtest::EngineTest {
public:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        Screen::SetResolution(200, 100);
        // Left half red, right half blue; the bottom 50 rows' left part green.
        MemoryScreenFrame& f = ScreenFrame::Memory();
        // Rows count from the bottom, so y < 50 is the lower half. The borders at x = 100 and y =
        // 50 are what the rectangles in the tests are measured against.
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                f.SetPixel(x, y, x < 100 ? (y < 50 ? Color32(0, 255, 0, 255) : Color32(255, 0, 0, 255))
                                         : Color32(0, 0, 255, 255));
            }
        }
        tool = SceneObject::Create("ScreenCaptureTool")->AddComponent<ScreenCaptureTool>();
    }
    static ImageCodec::Image Decode(const std::vector<std::uint8_t>& bytes) {
        ImageCodec::Image img;
        // A failed decode is recorded but does not stop the test, and the image is returned
        // anyway. Tests such as RectanglesToFilesAndBytes therefore assert the size before reading
        // pixels.
        EXPECT_TRUE(ImageCodec::Decode(bytes.data(), bytes.size(), img));
        return img;
    }
    static ImageCodec::Image DecodeFile(const std::string& path) {
        const std::string s = vtest::ReadFile(path);
        return Decode(std::vector<std::uint8_t>(s.begin(), s.end()));
    }
    // Pixel (x, y) counted from the bottom-left, as the screen counts.
    static Color32 At(const ImageCodec::Image& img, int x, int y) {
        // Image rows are stored top first with four bytes per pixel, so y has to be flipped. For a
        // 200 by 100 image, (0, 0) is row 99 and starts at byte 99 * 200 * 4 = 79200, while (0,
        // 99) starts at byte 0. There is no range check: x and y must lie inside the image.
        const size_t i = (static_cast<size_t>(img.height - 1 - y) * img.width + x) * 4;
        return Color32(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]);
    }
    // Allows 2 steps per channel, for JPEG loss and for float colours rounded to bytes. Alpha is
    // not compared.
    static void Near(Color32 a, Color32 b) {
        EXPECT_NEAR(a.r, b.r, 2);
        EXPECT_NEAR(a.g, b.g, 2);
        EXPECT_NEAR(a.b, b.b, 2);
    }
    ScreenCaptureTool* tool = nullptr;
};

TEST_F(CaptureTest, FileAfterTheFrameThenCallback) {
    vtest::LogCapture log;
    const std::string path = temp().file("a/b/shot.png");
    int called = 0;
    tool->ScreenShotToTexture(path, [&] { ++called; });
    EXPECT_TRUE(fs::is_directory(temp().file("a/b"))); // during the call
    EXPECT_FALSE(fs::exists(path));
    Step();
    // Asserted, not just expected, because reading the file below makes sense only once the
    // capture has finished.
    ASSERT_EQ(called, 1);
    const ImageCodec::Image img = DecodeFile(path);
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 100);
    // Three corners pin the orientation: a vertical flip would swap green and red, and a mirrored
    // image would put blue on the left.
    EXPECT_EQ(At(img, 0, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(img, 0, 99), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(img, 199, 0), Color32(0, 0, 255, 255));
    EXPECT_TRUE(log.contains("--- ScreenShotTexture : " + path));
}

TEST_F(CaptureTest, RectanglesToFilesAndBytes) {
    std::vector<std::uint8_t> jpeg;
    // The callback runs during Step(), so the bytes are copied out into a local that outlives it.
    tool->ScreenShotToBytes(Rect(0, 0, 100, 50), [&](const std::vector<std::uint8_t>& b) { jpeg = b; });
    const std::string partly = temp().file("partly.png");
    // The fractions are cut off, giving (150, 80), and a null callback is accepted.
    tool->ScreenCaptureToFile(Rect(150.7f, 80.2f, 100, 40), partly, nullptr);
    Step();
    const ImageCodec::Image j = Decode(jpeg);
    EXPECT_EQ(j.kind, ImageCodec::Kind::Jpeg);
    ASSERT_EQ(j.width, 100);
    ASSERT_EQ(j.height, 50);
    // The rectangle covers exactly the green region, so both points must be green within the JPEG
    // tolerance.
    Near(At(j, 10, 10), Color32(0, 255, 0, 255));
    Near(At(j, 90, 40), Color32(0, 255, 0, 255));

    // (150, 80, 100, 40): the part beyond the screen's right and top edges stays clear.
    const ImageCodec::Image p = DecodeFile(partly);
    ASSERT_EQ(p.width, 100);
    ASSERT_EQ(p.height, 40);
    // From x = 150 there are 50 columns left on the screen, and from y = 80 there are 20 rows. So
    // (49, 19) is the last pixel with a picture, and (50, 0) and (0, 20) are the first clear ones.
    // Rounding 150.7 up to 151 would leave 49 columns and make (49, 19) clear.
    EXPECT_EQ(At(p, 0, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(p, 49, 19), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(p, 50, 0), Color32(0, 0, 0, 0));
    EXPECT_EQ(At(p, 0, 20), Color32(0, 0, 0, 0));
}

TEST_F(CaptureTest, BadRectanglesAndWritesCallNothing) {
    vtest::LogCapture log;
    bool called = false;
    // A width of 0.5 cuts down to 0 pixels, and 1e12 is far beyond a 32-bit int. Both requests
    // must be refused without a file or a callback.
    tool->ScreenCaptureToFile(Rect(0, 0, 0.5f, 10), temp().file("zero.png"), [&] { called = true; });
    tool->ScreenCaptureToFile(Rect(0, 0, 1e12f, 10), temp().file("huge.png"), [&] { called = true; });
    // A folder where the file should be: the write fails, the old folder stays.
    fs::create_directories(temp().file("taken.png"));
    // The rectangle is valid here, so this request gets as far as the write. All three requests
    // share one flag, so a callback from whichever of them fails the test.
    tool->ScreenCaptureToFile(Rect(0, 0, 10, 10), temp().file("taken.png"), [&] { called = true; });
    Step();
    EXPECT_FALSE(called);
    EXPECT_FALSE(fs::exists(temp().file("zero.png")));
    EXPECT_FALSE(fs::exists(temp().file("huge.png")));
    EXPECT_TRUE(fs::is_directory(temp().file("taken.png")));
    EXPECT_FALSE(log.texts(LogLevel::Error).empty());
}

TEST_F(CaptureTest, SpriteOfTheWholeScreen) {
    vtest::LogCapture log;
    // Holding a shared pointer keeps the sprite alive after the callback returns.
    std::shared_ptr<Sprite> sprite;
    tool->ScreenShotToSprite([&](const std::shared_ptr<Sprite>& s) { sprite = s; });
    Step();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect().width, 200);
    EXPECT_EQ(sprite->rect().height, 100);
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100);
    // The double space is part of the matched text.
    EXPECT_TRUE(log.contains("--- tex =  (Texture2D)"));
    EXPECT_TRUE(log.contains("--- tex.width = 200"));
    EXPECT_TRUE(log.contains("--- tex.height = 100"));
}

TEST_F(CaptureTest, ToolGoneBeforeTheEndOfFrameCapturesNothing) {
    bool called = false;
    // The order matters: the request is pending when its tool is destroyed, and Step() must then
    // drop it, with neither file nor callback.
    tool->ScreenShotToTexture(temp().file("gone.png"), [&] { called = true; });
    Engine::Destroy(tool->sceneObject()); // only marked this frame
    Step();
    EXPECT_FALSE(called);
    EXPECT_FALSE(fs::exists(temp().file("gone.png")));
    EXPECT_EQ(ScreenCaptureTool::Instance(), nullptr);

    ScreenCaptureTool* a = SceneObject::Create("A")->AddComponent<ScreenCaptureTool>();
    ScreenCaptureTool* b = SceneObject::Create("B")->AddComponent<ScreenCaptureTool>();
    // The tool added last becomes the instance. When it is destroyed the instance becomes null; it
    // does not fall back to the first tool, which still exists.
    EXPECT_EQ(ScreenCaptureTool::Instance(), b);
    Engine::DestroyImmediate(b->sceneObject());
    EXPECT_EQ(ScreenCaptureTool::Instance(), nullptr);
    (void)a;
}

TEST_F(CaptureTest, TwoCapturesInOneFrame) {
    int calls = 0;
    tool->ScreenCaptureToFile(Rect(0, 0, 10, 10), temp().file("one.png"), [&] { ++calls; });
    // The second rectangle starts at the first blue column. If the two requests shared a rectangle
    // or path, the pixel check below would see green or find no file.
    tool->ScreenCaptureToFile(Rect(100, 0, 10, 10), temp().file("two.png"), [&] { ++calls; });
    Step();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(At(DecodeFile(temp().file("two.png")), 0, 0), Color32(0, 0, 255, 255));
}

struct AlbumCase {
    // Also part of the case's root folder name, so names must differ: otherwise folders made for
    // one case would be found by the next.
    const char* name;
    std::vector<std::string> folders; // existing under the storage root
    std::string expected;             // below the storage root
};

TEST_F(CaptureTest, AlbumFolders) {
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so month 4 is May and the stamp reads
    // 20240501153045.
    when.tm_year = 2024 - 1900;
    when.tm_mon = 4;
    when.tm_mday = 1;
    when.tm_hour = 15;
    when.tm_min = 30;
    when.tm_sec = 45;
    // AlbumPath is handed the time, but the capture at the end of the test asks the tool for it.
    // Fixing the clock makes that file name predictable.
    tool->localTime = [when] { return when; };
    // The order of preference is DCIM/Screenshots, then Pictures/Screenshots, and DCIM/Camera when
    // neither exists.
    const AlbumCase cases[] = {
        {"screenshots", {"DCIM/Screenshots", "Pictures/Screenshots"}, "DCIM/Screenshots/vkta20240501153045.png"},
        {"pictures", {"Pictures/Screenshots"}, "Pictures/Screenshots/vkta20240501153045.png"},
        {"camera, made", {}, "DCIM/Camera/vkta20240501153045.png"},
    };
    // The settings outlive the loop's changes, so the original path is kept for the desktop part
    // below, which writes under it.
    const std::string saved = Application::settings().persistentDataPath;
    Application::settings().platform = Platform::Android;
    for (const AlbumCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = temp().file(std::string("phone-") + c.name + "/");
        for (const std::string& f : c.folders) {
            fs::create_directories(root + f);
        }
        // The storage root is the part of the data path before "Android/data", which is why the
        // expected path starts at root.
        Application::settings().persistentDataPath = root + "Android/data/vkta/files";
        EXPECT_EQ(tool->AlbumPath(when), root + c.expected);
    }
    // This path has no such part, so no root can be derived. The exception comes from the call
    // itself, not from the later Step().
    Application::settings().persistentDataPath = temp().file("no-shared-storage");
    EXPECT_THROW(tool->ScreenCaptureToSavedPhotosAlbum(Rect(0, 0, 1, 1), nullptr), std::runtime_error);
    Application::settings().platform = Platform::LinuxDesktop;
    Application::settings().persistentDataPath = saved;
    bool called = false;
    tool->ScreenCaptureToSavedPhotosAlbum(Rect(0, 0, 4, 4), [&] { called = true; });
    Step();
    EXPECT_TRUE(called);
    EXPECT_TRUE(fs::exists(saved + "/vkta/album/vkta20240501153045.png"));
}

TEST_F(CaptureTest, CameraCaptureRestoresTheTarget) {
    vtest::LogCapture log;
    SceneObject* co = SceneObject::Create("Cam");
    Camera* cam = co->AddComponent<Camera>();
    // The 8 by 8 size differs from the 30 by 40 capture, so the size checks below show that the
    // rectangle, not the camera's old target, sets the picture's size.
    auto previous = std::make_shared<RenderTexture>(8, 8, 0);
    cam->setTargetTexture(previous);
    co->SetActive(false);
    const std::string path = temp().file("cams/c.png");
    tool->CameraCaptureToFile(cam, Rect(10, 20, 30, 40), path);
    // The capture switches an inactive camera object on and leaves it on. The target texture, by
    // contrast, is put back, and no temporary texture remains in use.
    EXPECT_TRUE(co->activeSelf());
    EXPECT_EQ(cam->targetTexture(), previous);
    EXPECT_FALSE(RenderTexture::active());
    EXPECT_EQ(RenderTexture::temporaryCount(), 0);
    const ImageCodec::Image img = DecodeFile(path);
    EXPECT_EQ(img.width, 30);
    EXPECT_EQ(img.height, 40);
    EXPECT_TRUE(log.contains("--- CameraCapture Picture: " + path));
    // An empty rectangle throws here, unlike the screen captures, which just call nothing.
    EXPECT_THROW(tool->CameraCaptureToFile(cam, Rect(0, 0, 0, 5), temp().file("none.png")), std::invalid_argument);
    EXPECT_FALSE(fs::exists(temp().file("none.png")));
}

// A device that paints a view's clear colour into its target texture, as a renderer would.
class ClearPainter : public RecordingDevice {
public:
    void BeginView(const ViewSetup& view) override {
        RecordingDevice::BeginView(view);
        // A view without a target, or one that does not clear colour, leaves no picture.
        if (view.target != nullptr && (view.clear & kClearColor) != 0) {
            auto* t = const_cast<RenderTexture*>(view.target);
            pictures[t].assign(static_cast<size_t>(t->width() * t->height()), Color32(view.clearColor));
            t->MarkDrawn();
        }
    }
    // Leaves pixels untouched when nothing was painted into the texture.
    void ReadBack(const RenderTexture& t, std::vector<Color32>& pixels) override {
        if (auto it = pictures.find(&t); it != pictures.end()) {
            pixels = it->second;
        }
    }
    void ReleaseRenderTexture(const RenderTexture& t) override {
        RecordingDevice::ReleaseRenderTexture(t);
        // Pictures are keyed by address. Without this, a later texture allocated at the same
        // address would read back the old one's picture.
        pictures.erase(&t);
    }
    std::map<const RenderTexture*, std::vector<Color32>> pictures;
};

// The camera's own picture reaches the file: its colour everywhere, the whole picture for a
// rectangle away from the origin, and the previous target back afterwards.
TEST_F(CaptureTest, CameraCaptureWritesWhatTheCameraDrew) {
    ClearPainter device;
    RenderDevice::SetCurrent(&device);
    SceneObject* co = SceneObject::Create("Cam");
    co->transform()->setPosition(Vec3(0, 0, -10));
    Camera* cam = co->AddComponent<Camera>();
    cam->setClearFlags(CameraClearFlags::SolidColor);
    cam->setBackgroundColor(Color(1, 0.5f, 0, 1));
    auto previous = std::make_shared<RenderTexture>(8, 8, 0);
    cam->setTargetTexture(previous);
    const std::string path = temp().file("cam.png");
    tool->CameraCaptureToFile(cam, Rect(50, 25, 40, 20), path);
    // Reset before the assertions, since a failed ASSERT leaves the test early and the device is a
    // local that must not stay current.
    RenderDevice::SetCurrent(nullptr);
    EXPECT_EQ(cam->targetTexture(), previous);
    const ImageCodec::Image img = DecodeFile(path);
    ASSERT_EQ(img.width, 40);
    ASSERT_EQ(img.height, 20);
    for (const auto& [x, y] : {std::pair{0, 0}, {39, 0}, {0, 19}, {39, 19}, {20, 10}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        // Green of 0.5 is 127.5 in bytes, so 127 and 128 both pass.
        Near(At(img, x, y), Color32(255, 128, 0, 255));
    }
}

} // namespace
