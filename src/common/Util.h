#pragma once
// Shared helpers of the host and the scripts: pointer and touch over the UI, physics picks under
// the pointer, screen rectangles of UI elements, model rotation by hex direction, RFC 822 dates,
// the emoji filter for texts, script files through the Lua host, texture files and DES text
// encryption. Separate from the script utility library Brimwork::Util.
//
// Everything runs on the main thread except SubArray, FormatRfc822Date and the DES operations,
// which touch no engine state. Members that take an object fail with std::invalid_argument when it
// is missing; nothing else here catches errors, except the DES operations, which never fail outward.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Ex.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace engine {
class Camera;
class Object;
class RectTransform;
class SceneObject;
class Texture2D;
class Transform;
} // namespace engine

namespace Ostrel {

class Util {
public:
    using Bytes = std::vector<std::uint8_t>;
    using DesBlock = std::array<std::uint8_t, 8>;
    // Reads a script file by name: its bytes, or nothing when there is no such file.
    using ScriptFileReader = std::function<std::optional<Bytes>(const std::string& fileName)>;

    // False without a current event system; otherwise whether a UI ray cast at the mouse position
    // hits anything.
    static bool IsPointerOverUIObject();
    // False without a touch (or without an event system); otherwise whether the first touch's
    // finger is over a UI element.
    static bool IsTouchOverUIObject();
    // False with an empty hit when the pointer is over the UI; otherwise casts an unlimited physics
    // ray from the main camera through the mouse position. Fails without a main camera.
    static bool Raycast(engine::RaycastHit& hit);

    // Faces a placed model along hex direction `dir` (0 NE .. 5 NW): yaw 90° plus -60, -120, 180,
    // 120, 60 for E .. NW; any other value counts as NE.
    static void CommonRoateFromDir(engine::SceneObject* obj, int dir);

    // The screen rectangle holding the element's four world corners as seen through `c`.
    static engine::Rect GetScreenRect(engine::RectTransform* transform, engine::Camera* c);
    static engine::Vec2 GetScreenPosition(engine::Transform* transform, engine::Camera* c);
    // The screen point in the element's local rectangle space (relative to its pivot), zero when
    // the element's plane cannot be reached. A null camera stands for an overlay canvas.
    static engine::Vec2 GetAnchoredPosition(engine::RectTransform* transform, engine::Vec2 screenPoint,
                                            engine::Camera* c);

    // "ddd, dd MMM yyyy HH:mm:ss GMT" in English, in UTC: now, or at `when`.
    static std::string FormatRfc822Date();
    static std::string FormatRfc822Date(std::chrono::system_clock::time_point when);

    // `s` without the characters outside the basic multilingual plane (those that take two UTF-16
    // units, which covers most emoji). Invalid UTF-8 bytes become U+FFFD.
    static std::string EmojiFilter(const std::string& s);

    // Logs "ReadFile:" + fileName, then reads the script file through the installed reader (the
    // Lua manager's). Fails when no reader is installed.
    static std::optional<Bytes> ReadFile(const std::string& fileName);
    // Installed by the folder that owns the Lua manager, each time it makes one (an engine's
    // teardown removes it).
    static void SetScriptFileReader(ScriptFileReader reader);

    // PNG / OpenEXR (half-float RGBA, uncompressed) files at the full path `path`, replacing the
    // file through a temporary name. Fail (std::runtime_error) on an unreadable texture or a file
    // that cannot be written; the old file is then left as it was.
    static void SaveTexture(engine::Texture2D* texture, const std::string& path);
    static void SaveLightMap(engine::Texture2D* texture, const std::string& path);
    // Does nothing (sub-assets are an editor matter).
    static void SetSubAssets(const std::vector<std::shared_ptr<engine::Object>>& subAssets,
                             const std::string& path);
    static bool IsMobile() { return true; }

    // DES-CBC with PKCS#7 padding, the key being the first 8 characters of the key text (they must
    // be ASCII) and the IV Keys(). The cipher text is standard Base64. On failure EncryptDES returns
    // its input (logging a warning that names neither key nor text) and DecryptDES returns its input
    // (logging "catch").
    static std::string EncryptDES(const std::string& encryptString, const std::string& encryptKey);
    static std::string DecryptDES(const std::string& decryptString, const std::string& decryptKey);

    // The DES initialisation vector. It must match whoever produces or reads the scripts' cipher
    // texts; the build's value (VKTA_DES_IV) is a placeholder to be set to the peers' value. Any
    // thread may read it; SetKeys belongs to start-up (main thread), and an engine's teardown puts
    // the build's value back.
    static DesBlock Keys();
    static void SetKeys(const DesBlock& iv);
    static DesBlock DefaultKeys();

    // `length` elements of `data` from `index` on; std::out_of_range when that runs outside.
    template <class T> static std::vector<T> SubArray(const std::vector<T>& data, int index, int length) {
        Ex::CheckSlice(data.size(), index, length);
        return std::vector<T>(data.begin() + index, data.begin() + index + length);
    }
};

} // namespace Ostrel
