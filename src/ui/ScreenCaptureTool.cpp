/*
 * Captures the screen or one camera's view into a texture and hands it on as a file, bytes or a
 * sprite. Captures with a callback share one path: a task waits for the end of the frame, drops
 * out if the tool is going away, reads the pixels, converts or saves them and then calls back.
 * Plain screenshots to a file are instead requested from the engine, and camera captures run to
 * completion inside the call.
 */
#include "ui/ScreenCaptureTool.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "common/Util.h"
#include "content/DataFolder.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenFrame.h"
#include "engine/core/ObjectText.h"

using engine::Rect;
using engine::Texture2D;

namespace {

// Whole pixels of a rectangle: every value finite and inside 32 bits, a size of at least 1.
struct PixelRect {
    int x, y, w, h;
};

int Whole(float v, const char* what) {
    // 2147483648 itself is refused because the largest int is one less. The test must come before
    // the cast, whose result is undefined for values an int cannot hold.
    if (!std::isfinite(v) || v < -2147483648.0f || v >= 2147483648.0f) {
        throw std::out_of_range(std::string("ScreenCaptureTool: the rectangle's ") + what + " is out of range");
    }
    // Rounds toward zero: 10.9 becomes 10 and -3.7 becomes -3.
    return static_cast<int>(v); // truncation
}

PixelRect Pixels(const Rect& r) {
    PixelRect p{Whole(r.x, "x"), Whole(r.y, "y"), Whole(r.width, "width"), Whole(r.height, "height")};
    // Tested after truncation, so a width of 0.9 counts as 0 and is refused.
    if (p.w < 1 || p.h < 1) {
        throw std::invalid_argument("ScreenCaptureTool: the rectangle has no pixels (" + std::to_string(p.w) +
                                    " x " + std::to_string(p.h) + ")");
    }
    return p;
}

// Creates the folders above `path`, when it names any.
void DirectoryFirst(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
    }
}

// The screen block as a texture (RGBA, no mipmaps); off-screen pixels stay (0, 0, 0, 0).
std::shared_ptr<Texture2D> ReadScreen(const PixelRect& r) {
    auto tex = std::make_shared<Texture2D>(r.w, r.h, engine::TextureFormat::RGBA32, false);
    std::vector<engine::Color32> px;
    engine::ScreenFrame::Read(r.x, r.y, r.w, r.h, px);
    tex->SetPixels32(px);
    tex->Apply();
    return tex;
}

std::shared_ptr<Texture2D> ReadWholeScreen() {
    // The size is asked when the capture runs, not when it was requested; the floor of 1 keeps the
    // texture from having an empty side.
    return ReadScreen(PixelRect{0, 0, std::max(1, engine::Screen::width()), std::max(1, engine::Screen::height())});
}

std::tm NowLocal() {
    const std::time_t t = std::time(nullptr);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

} // namespace

engine::Ref<ScreenCaptureTool>& ScreenCaptureTool::_Instance() {
    static engine::Ref<ScreenCaptureTool> instance;
    return instance;
}

ScreenCaptureTool::ScreenCaptureTool() : localTime(NowLocal) {}

void ScreenCaptureTool::Awake() { _Instance() = this; }

bool ScreenCaptureTool::Alive() const { return alive() && !engine::Engine::IsMarkedForDestruction(this); }

void ScreenCaptureTool::ScreenShotToFile(const std::string& fileName) {
    DirectoryFirst(fileName);
    ScreenShotFileByName(fileName);
}

void ScreenCaptureTool::ScreenShotFileByName(const std::string& fileName) {
    engine::ScreenFrame::RequestScreenshot(fileName);
    engine::Log::Info("--- ScreenShotFileByName : " + fileName);
}

void ScreenCaptureTool::ScreenShotToTexture(const std::string& fileName, Action callBack) {
    DirectoryFirst(fileName);
    StartTask(ScreenShotTexture(fileName, std::move(callBack)));
}

// The arguments are taken by value because the task outlives the call that starts it: after the
// wait, references to the caller's name or callback could dangle.
engine::Task ScreenCaptureTool::ScreenShotTexture(std::string fileName, Action callBack) {
    co_await engine::EndOfFrame{};
    if (!Alive()) {
        co_return;
    }
    const std::shared_ptr<Texture2D> tex = ReadWholeScreen();
    Ostrel::Util::SaveTexture(tex.get(), fileName);
    engine::Log::Info("--- ScreenShotTexture : " + fileName);
    // Moved into a local, so the callback and what it captures are released when the task's body
    // ends, even if the task object is kept longer.
    Action cb = std::move(callBack);
    if (cb) {
        cb();
    }
}

void ScreenCaptureTool::ScreenShotToSprite(SpriteAction callBack) { StartTask(ScreenShotSprite(std::move(callBack))); }

engine::Task ScreenCaptureTool::ScreenShotSprite(SpriteAction callBack) {
    co_await engine::EndOfFrame{};
    if (!Alive()) {
        co_return;
    }
    const std::shared_ptr<Texture2D> tex = ReadWholeScreen();
    engine::Log::Info("--- tex = " + engine::ObjectText(*tex));
    engine::Log::Info("--- tex.width = " + std::to_string(tex->width()));
    engine::Log::Info("--- tex.height = " + std::to_string(tex->height()));
    // The sprite's rectangle takes its size from the texture, so it covers the whole capture.
    auto sprite = engine::Sprite::Create(tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())),
                                         engine::Vec2(0.5f, 0.5f), 100.0f);
    SpriteAction cb = std::move(callBack);
    if (cb) {
        cb(sprite);
    }
}

engine::Task ScreenCaptureTool::ScreenShotBytes(BytesAction callBack) {
    co_await engine::EndOfFrame{};
    if (!Alive()) {
        co_return;
    }
    // JPEG has no alpha channel, so only the colours of the capture survive the encoding.
    const std::vector<std::uint8_t> bytes = ReadWholeScreen()->EncodeToJPG(100);
    BytesAction cb = std::move(callBack);
    if (cb) {
        cb(bytes);
    }
}

void ScreenCaptureTool::ScreenShotToBytes(const Rect& rect, BytesAction callBack) {
    StartTask(ScreenShotWithRectToBytes(rect, std::move(callBack)));
}

engine::Task ScreenCaptureTool::ScreenShotWithRectToBytes(Rect rect, BytesAction callBack) {
    co_await engine::EndOfFrame{};
    if (!Alive()) {
        co_return;
    }
    const std::vector<std::uint8_t> bytes = ReadScreen(Pixels(rect))->EncodeToJPG(100);
    BytesAction cb = std::move(callBack);
    if (cb) {
        cb(bytes);
    }
}

void ScreenCaptureTool::ScreenCaptureToFile(const Rect& rect, const std::string& fileName, Action callBack) {
    DirectoryFirst(fileName);
    StartTask(ScreenCapture(rect, fileName, std::move(callBack)));
}

engine::Task ScreenCaptureTool::ScreenCapture(Rect rect, std::string fileName, Action callBack) {
    co_await engine::EndOfFrame{};
    if (!Alive()) {
        co_return;
    }
    const std::shared_ptr<Texture2D> tex = ReadScreen(Pixels(rect));
    Ostrel::Util::SaveTexture(tex.get(), fileName);
    engine::Log::Info("--- ScreenCapture Picture: " + fileName);
    Action cb = std::move(callBack);
    if (cb) {
        cb();
    }
}

std::string ScreenCaptureTool::AlbumPath(const std::tm& when) const {
    char stamp[32];
    // Fourteen digits from year to second, so names sort by their stamp; with the terminator they
    // take 15 of the 32 bytes.
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &when);
    const std::string name = std::string("vkta") + stamp + ".png";
    if (engine::Application::platform() != engine::Platform::Android) {
        const std::string folder = Brimwork::DataFolder::DataPath() + "album/";
        std::filesystem::create_directories(folder);
        return folder + name;
    }
    const std::string& data = engine::Application::persistentDataPath();
    // Shared storage is whatever precedes the first "Android" in the data path:
    // /storage/emulated/0/Android/data/app/files gives /storage/emulated/0/.
    const size_t cut = data.find("Android");
    if (cut == std::string::npos) {
        throw std::runtime_error("ScreenCaptureTool: no photo album outside shared storage (" + data + ")");
    }
    const std::string root = data.substr(0, cut);
    // The first folder that already exists wins, so DCIM/Screenshots/ is preferred when both do.
    // The trailing slashes matter because the name is appended directly.
    for (const char* candidate : {"DCIM/Screenshots/", "Pictures/Screenshots/"}) {
        if (std::filesystem::is_directory(root + candidate)) {
            return root + candidate + name;
        }
    }
    std::filesystem::create_directories(root + "DCIM/Camera/");
    return root + "DCIM/Camera/" + name;
}

void ScreenCaptureTool::ScreenCaptureToSavedPhotosAlbum(const Rect& rect, Action callBack) {
    // The stamp is taken at the call, before the wait for the end of the frame.
    ScreenCaptureToFile(rect, AlbumPath(localTime()), std::move(callBack));
}

void ScreenCaptureTool::CameraCaptureToFile(engine::Camera* camera, const Rect& rect, const std::string& fileName) {
    DirectoryFirst(fileName);
    CameraCapture(camera, rect, fileName);
}

void ScreenCaptureTool::CameraCapture(engine::Camera* camera, const Rect& rect, const std::string& fileName) {
    if (camera == nullptr) {
        throw std::invalid_argument("ScreenCaptureTool.CameraCaptureToFile: no camera");
    }
    // Converted before the temporary texture is taken, so a bad rectangle leaves nothing to undo.
    // Its x and y are range-checked but do not shift the picture; only the size is used.
    const PixelRect r = Pixels(rect);
    const std::shared_ptr<engine::RenderTexture> rt = engine::RenderTexture::GetTemporary(r.w, r.h, -1);
    // Must be read before the target is replaced, as both ways out below put it back.
    const std::shared_ptr<engine::RenderTexture> previous = camera->targetTexture();
    camera->sceneObject()->SetActive(true);
    camera->setTargetTexture(rt);
    std::shared_ptr<Texture2D> tex;
    try {
        camera->Render();
        // ReadPixels takes its pixels from the active render texture, so this has to come before
        // the read.
        engine::RenderTexture::setActive(rt);
        // The temporary texture has the rectangle's size: its whole picture is read.
        tex = std::make_shared<Texture2D>(r.w, r.h, engine::TextureFormat::RGBA32, false);
        tex->ReadPixels(Rect(0, 0, static_cast<float>(r.w), static_cast<float>(r.h)), 0, 0);
        tex->Apply();
    } catch (...) {
        // Undoes the same steps as the normal path before passing the error on; otherwise the
        // camera would stay aimed at the temporary texture.
        camera->setTargetTexture(previous);
        engine::RenderTexture::setActive(static_cast<engine::RenderTexture*>(nullptr));
        engine::RenderTexture::ReleaseTemporary(rt);
        throw;
    }
    // The previous target comes back: cameras that render into textures keep doing so.
    camera->setTargetTexture(previous);
    engine::RenderTexture::setActive(static_cast<engine::RenderTexture*>(nullptr));
    engine::RenderTexture::ReleaseTemporary(rt);
    // Saved after the temporary texture is given back: the picture now has its own texture, and a
    // failed write leaves nothing to restore.
    Ostrel::Util::SaveTexture(tex.get(), fileName);
    engine::Log::Info("--- CameraCapture Picture: " + fileName);
}
