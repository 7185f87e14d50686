#pragma once
// The scripts' screenshot service: the whole screen or a rectangle of it (screen pixels, origin
// bottom-left) to a PNG file, to JPEG bytes or a sprite for a callback, into the photo album
// folder, or a camera's picture into a PNG file. Captures of the screen wait for the end of the
// current frame, after rendering, so the picture holds the whole frame; the call returns at once.
// A capture ends with its tool: a tool destroyed, or marked for destruction, before the end of the
// frame captures nothing and calls nothing.
//
// Rectangles are truncated to whole pixels after a range check; a width or height below 1 is an
// error (raised by the task, or by the call for a camera capture): no file, no callback. Off-screen
// pixels read (0, 0, 0, 0). Files are written atomically and a failed write raises before the
// callback. Each callback is released after its one call, or when its task ends.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/math/Rect.h"

namespace engine {
class Camera;
class Sprite;
class Texture2D;
} // namespace engine

class ScreenCaptureTool : public engine::Behaviour {
public:
    using Action = std::function<void()>;
    using SpriteAction = std::function<void(const std::shared_ptr<engine::Sprite>&)>;
    using BytesAction = std::function<void(const std::vector<std::uint8_t>&)>;

    std::string typeName() const override { return "ScreenCaptureTool"; }

    // The last tool created, while it lives.
    static engine::Ref<ScreenCaptureTool>& _Instance();
    static ScreenCaptureTool* Instance() { return _Instance().get(); }

    // The local time the album's file names carry (replaceable by tests).
    std::function<std::tm()> localTime;

    ScreenCaptureTool();
    void Awake() override;

    void ScreenShotToFile(const std::string& fileName);
    void ScreenShotToTexture(const std::string& fileName, Action callBack);
    void ScreenShotToSprite(SpriteAction callBack);
    void ScreenShotToBytes(const engine::Rect& rect, BytesAction callBack);
    void ScreenCaptureToSavedPhotosAlbum(const engine::Rect& rect, Action callBack);
    void ScreenCaptureToFile(const engine::Rect& rect, const std::string& fileName, Action callBack);
    void CameraCaptureToFile(engine::Camera* camera, const engine::Rect& rect, const std::string& fileName);

    // The album folder and file name for the given time (the album capture's first steps).
    std::string AlbumPath(const std::tm& when) const;

    // Steps behind the operations.
    void ScreenShotFileByName(const std::string& fileName);
    engine::Task ScreenShotTexture(std::string fileName, Action callBack);
    engine::Task ScreenShotSprite(SpriteAction callBack);
    engine::Task ScreenShotBytes(BytesAction callBack);
    engine::Task ScreenShotWithRectToBytes(engine::Rect rect, BytesAction callBack);
    engine::Task ScreenCapture(engine::Rect rect, std::string fileName, Action callBack);
    void CameraCapture(engine::Camera* camera, const engine::Rect& rect, const std::string& fileName);

private:
    // False when the tool is gone or goes at the end of this frame: the capture is dropped.
    bool Alive() const;
};
