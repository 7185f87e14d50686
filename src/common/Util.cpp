/*
 * Implements the static helpers that link input, UI, camera, texture and script code to the
 * engine, and the text encryption. Most functions stand alone; a few share process-wide state held
 * in function-local statics: the script file reader, used on the main thread without a lock, and
 * the DES initialisation vector, guarded by a mutex. Installing either one also registers an
 * engine reset hook that undoes it at teardown. A reader must be installed before ReadFile can
 * work. Missing objects and failed writes surface as exceptions, while the two DES functions catch
 * theirs and hand back their input.
 */
#include "common/Util.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <ImfRgbaFile.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include "common/UiCameraAdapter.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Utf8.h"

#ifndef VKTA_DES_IV
// A build may define this itself. The static_assert below checks whichever value is in force, so a
// malformed one stops compilation instead of yielding wrong bytes at run time.
#define VKTA_DES_IV "1234567890ABCDEF"
#endif

namespace Ostrel {

namespace {

using engine::Vec2;
using engine::Vec3;

// Rejects a destroyed engine object as well as a null pointer, since a pointer can be non-null
// while alive() is already false. `what` is the calling function's name and ends up in the
// message, as in "Util.SaveTexture: the object is missing".
template <class T> T* Require(T* p, const char* what) {
    if (p == nullptr || !p->alive()) {
        throw std::invalid_argument(std::string("Util.") + what + ": the object is missing");
    }
    return p;
}

// ---- The DES initialisation vector. ----

constexpr int HexDigit(char c) {
    // Both letter cases are accepted, so 'b' and 'B' give 11. The -1 for other characters is what
    // ValidIv tests for.
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

constexpr bool ValidIv(const char* hex) {
    int n = 0;
    for (; hex[n] != '\0'; ++n) {
        if (HexDigit(hex[n]) < 0) {
            return false;
        }
    }
    // Counting up to the terminator rejects texts that are too long as well as too short.
    return n == 16;
}
static_assert(ValidIv(VKTA_DES_IV), "VKTA_DES_IV must be 16 hexadecimal digits (8 bytes)");

// Does not check its input: a bad digit would enter the sum as -1, and a short text would be read
// past its end. It relies on ValidIv having passed for the same text.
constexpr Util::DesBlock ParseIv(const char* hex) {
    Util::DesBlock out{};
    for (int i = 0; i < 8; ++i) {
        // Two digits make one byte, high digit first: "3F" gives 3 * 16 + 15 = 63.
        out[static_cast<size_t>(i)] =
            static_cast<std::uint8_t>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
    }
    return out;
}

// The mutex is here because encryption and decryption may read the vector on other threads while
// SetKeys replaces it.
struct IvState {
    std::mutex mutex;
    Util::DesBlock iv = ParseIv(VKTA_DES_IV);
};
// A function-local static is built on first use, and the language makes that thread-safe, so the
// vector is ready even for a caller that runs during static initialisation.
IvState& Iv() {
    static IvState s;
    return s;
}

// ---- DES-CBC with PKCS#7 padding, through nettle. ----

void DesEncryptBlocks(const void* ctx, size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DesDecryptBlocks(const void* ctx, size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

// The key is the first 8 characters of the key text, which must come to 8 bytes: only 8 ASCII
// characters do. nettle refuses the weak and semi-weak keys.
bool MakeDesKey(const std::string& keyText, des_ctx& ctx, const char*& why) {
    if (keyText.size() < DES_KEY_SIZE) {
        why = "the key is shorter than 8 characters";
        return false;
    }
    std::uint8_t key[DES_KEY_SIZE];
    for (size_t i = 0; i < DES_KEY_SIZE; ++i) {
        const auto b = static_cast<std::uint8_t>(keyText[i]);
        // A byte of 0x80 or more belongs to a multi-byte UTF-8 character, so eight bytes would no
        // longer be eight characters.
        if (b >= 0x80) {
            why = "the key's first 8 characters are not ASCII";
            return false;
        }
        key[i] = b;
    }
    if (des_set_key(&ctx, key) != 1) {
        why = "the key is a weak DES key";
        return false;
    }
    return true;
}

std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
    // The raw length counts the '=' padding but no terminator: 8 bytes of cipher give 12
    // characters.
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), bytes.data());
    return out;
}

bool Base64Decode(const std::string& text, std::vector<std::uint8_t>& out) {
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    // This is an upper bound taken from the text length. For 12 characters it reserves 9 bytes,
    // though a padded text may hold only 8; the resize after decoding cuts the buffer to the
    // length reported by nettle.
    out.resize(BASE64_DECODE_LENGTH(text.size()));
    size_t length = out.size();
    // The update call rejects characters outside the alphabet, and the final call rejects a text
    // that stops in the middle of a group. Without the second check a truncated text would pass as
    // a shorter one.
    if (base64_decode_update(&ctx, &length, out.data(), text.size(), text.data()) != 1 ||
        base64_decode_final(&ctx) != 1) {
        return false;
    }
    out.resize(length);
    return true;
}

// ---- Files. ----

// Writes through a temporary name beside the target and renames it into place, so a failed write
// leaves the old file as it was.
template <class Write> void ReplaceFile(const std::string& path, const char* what, Write&& write) {
    const std::string temp = engine::AtomicFile::TempNameFor(path);
    try {
        write(temp);
        std::string error;
        if (!engine::AtomicFile::Replace(temp, path, &error)) {
            throw std::runtime_error(error);
        }
    } catch (const std::exception& e) {
        // The error_code overload keeps a failed removal from throwing, which would hide the error
        // that led here.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw std::runtime_error(std::string("Util.") + what + ": cannot write " + path + ": " + e.what());
    }
}

// No mutex here, unlike IvState: the reader is set and called on the main thread only.
struct ReaderState {
    Util::ScriptFileReader reader;
};
ReaderState& Reader() {
    static ReaderState s;
    return s;
}

} // namespace

// ---- Pointer, touch and picks. ----

bool Util::IsPointerOverUIObject() {
    engine::EventSystem* events = engine::EventSystem::current();
    if (events == nullptr) {
        return false;
    }
    const Vec3 mouse = engine::Input::mousePosition();
    // Screen positions are two-dimensional here, so the mouse's z is dropped.
    return !events->RaycastAll(Vec2(mouse.x, mouse.y)).empty();
}

bool Util::IsTouchOverUIObject() {
    if (engine::Input::touchCount() <= 0) {
        return false;
    }
    engine::EventSystem* events = engine::EventSystem::current();
    return events != nullptr && events->IsPointerOverGameObject(engine::Input::GetTouch(0).fingerId);
}

bool Util::Raycast(engine::RaycastHit& hit) {
    // Cleared before any exit, so a caller that reuses its hit never sees the previous result. It
    // is cleared again after a miss, whatever the physics call left in it.
    hit = engine::RaycastHit{};
    // The UI test comes before the camera lookup: with the pointer over the UI the result is false
    // even when there is no main camera, and no exception is thrown.
    if (IsPointerOverUIObject()) {
        return false;
    }
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        throw std::invalid_argument("Util.Raycast: there is no main camera");
    }
    const engine::Ray ray = camera->ScreenPointToRay(engine::Input::mousePosition());
    if (!engine::Physics::Raycast(ray, hit, engine::Physics::kInfinity)) {
        hit = engine::RaycastHit{};
        return false;
    }
    return true;
}

void Util::CommonRoateFromDir(engine::SceneObject* obj, int dir) {
    Require(obj, "CommonRoateFromDir");
    float extra = 0.0f;
    switch (dir) {
    case 1:
        extra = -60.0f;
        break;
    case 2:
        extra = -120.0f;
        break;
    case 3:
        extra = 180.0f;
        break;
    case 4:
        extra = 120.0f;
        break;
    case 5:
        extra = 60.0f;
        break;
    default:
        break;
    }
    engine::Transform* t = obj->transform();
    // Setting the base yaw first discards the earlier rotation, so repeated calls do not add up.
    // Both turns are about the object's own vertical axis and simply sum: dir 1 ends at 90 - 60 =
    // 30 degrees, dir 2 at -30, dir 3 at 270.
    t->setLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    t->Rotate(Vec3(0.0f, extra, 0.0f), engine::Transform::Space::Self);
}

// ---- Screen rectangles. ----

engine::Rect Util::GetScreenRect(engine::RectTransform* transform, engine::Camera* c) {
    Require(transform, "GetScreenRect");
    Require(c, "GetScreenRect");
    // The bounds start inverted so that the first corner replaces all four. lowest() is needed for
    // the maxima because min() of a float is the smallest positive value, which would be wrong for
    // corners at negative screen coordinates.
    float xMin = std::numeric_limits<float>::max();
    float yMin = std::numeric_limits<float>::max();
    float xMax = std::numeric_limits<float>::lowest();
    float yMax = std::numeric_limits<float>::lowest();
    for (const Vec3& corner : transform->GetWorldCorners()) {
        const Vec3 s = c->WorldToScreenPoint(corner);
        xMin = std::min(xMin, s.x);
        yMin = std::min(yMin, s.y);
        xMax = std::max(xMax, s.x);
        yMax = std::max(yMax, s.y);
    }
    // Turns the extremes into origin and size: corners spanning x 100 to 300 and y 50 to 90 give
    // Rect(100, 50, 200, 40).
    return engine::Rect(xMin, yMin, xMax - xMin, yMax - yMin);
}

Vec2 Util::GetScreenPosition(engine::Transform* transform, engine::Camera* c) {
    Require(transform, "GetScreenPosition");
    Require(c, "GetScreenPosition");
    const Vec3 s = c->WorldToScreenPoint(transform->position());
    return Vec2(s.x, s.y);
}

Vec2 Util::GetAnchoredPosition(engine::RectTransform* transform, Vec2 screenPoint, engine::Camera* c) {
    Require(transform, "GetAnchoredPosition");
    Vec2 local;
    // Null is a valid argument here and is passed on as null, but a camera that was destroyed
    // still fails in Require. The adapter holds only a reference to the camera, so it lives on the
    // stack just for this one call.
    if (c != nullptr) {
        Require(c, "GetAnchoredPosition");
        const UiCameraAdapter view(*c);
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(transform, screenPoint, &view,
                                                                         local);
    } else {
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(transform, screenPoint, nullptr,
                                                                         local);
    }
    return local;
}

// ---- Texts. ----

std::string Util::FormatRfc822Date() {
    return FormatRfc822Date(std::chrono::system_clock::now());
}

std::string Util::FormatRfc822Date(std::chrono::system_clock::time_point when) {
    // Fixed English names keep the result independent of the process locale. The order matches
    // tm_wday, where 0 is Sunday, and tm_mon, where 0 is January.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Whole seconds, rounded down also before 1970.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count();
    // Half a second before the epoch floors to -1 and prints as 23:59:59 on 31 Dec 1969;
    // truncation would give 0, a day later in the text.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // gmtime_r fills the caller's own struct, unlike gmtime with its shared one, which lets this
    // run on any thread. It returns null when the year does not fit.
    if (::gmtime_r(&t, &tm) == nullptr) {
        throw std::out_of_range("Util.FormatRfc822Date: the time cannot be shown");
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                  kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string Util::EmojiFilter(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : engine::Utf8::ToCodePoints(s)) {
        // U+263A is kept and U+1F600 is dropped. Joiners and variation selectors lie below the
        // limit too, so those of a removed emoji stay in the text.
        if (cp < 0x10000) {
            engine::Utf8::Append(out, cp);
        }
    }
    return out;
}

// ---- Files. ----

std::optional<Util::Bytes> Util::ReadFile(const std::string& fileName) {
    engine::Log::Info("ReadFile:" + fileName);
    const ScriptFileReader& reader = Reader().reader;
    // Calling an empty std::function would throw std::bad_function_call; this check gives an error
    // that names the cause. The name has been logged by then, so a failed read also leaves a
    // trace.
    if (!reader) {
        throw std::logic_error("Util.ReadFile: there is no Lua manager to read script files");
    }
    return reader(fileName);
}

void Util::SetScriptFileReader(ScriptFileReader reader) {
    // The initialiser of the static runs on the first call only, so installing a reader again does
    // not add a second hook. The comma expression merely gives the variable a value.
    [[maybe_unused]] static const bool hooked =
        (engine::Engine::AddResetHook([] { Reader().reader = nullptr; }), true);
    Reader().reader = std::move(reader);
}

void Util::SaveTexture(engine::Texture2D* texture, const std::string& path) {
    Require(texture, "SaveTexture");
    // Checked before encoding so that an unreadable texture gets its own message rather than the
    // general encoding one.
    if (!texture->isReadable()) {
        throw std::runtime_error("Util.SaveTexture: the texture is not readable");
    }
    const Bytes png = texture->EncodeToPNG();
    if (png.empty()) {
        throw std::runtime_error("Util.SaveTexture: the texture cannot be encoded as PNG");
    }
    std::string error;
    if (!engine::AtomicFile::Write(
            path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), &error)) {
        throw std::runtime_error("Util.SaveTexture: cannot write " + path + ": " + error);
    }
}

void Util::SaveLightMap(engine::Texture2D* texture, const std::string& path) {
    Require(texture, "SaveLightMap");
    if (!texture->isReadable()) {
        throw std::runtime_error("Util.SaveLightMap: the texture is not readable");
    }
    const int w = texture->width();
    const int h = texture->height();
    const std::vector<engine::Color> colors = texture->GetPixels();
    // The factors are widened to size_t before multiplying, so a large texture cannot overflow
    // int. The check also guarantees that the index in the copy loop stays inside `colors`.
    if (w <= 0 || h <= 0 || colors.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) {
        throw std::runtime_error("Util.SaveLightMap: the texture has no pixels");
    }
    // The file's first row is the top one; the texture's row 0 is the bottom one.
    std::vector<Imf::Rgba> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const engine::Color& c =
                colors[static_cast<size_t>(x) + static_cast<size_t>(w) * static_cast<size_t>(y)];
            // With h = 4, texture row 0 goes to file row 3 and row 3 to row 0. Imf::Rgba stores
            // half floats, so the components lose precision here.
            rows[static_cast<size_t>(x) + static_cast<size_t>(w) * static_cast<size_t>(h - 1 - y)] =
                Imf::Rgba(c.r, c.g, c.b, c.a);
        }
    }
    // OpenEXR writes to a named file itself, so this goes through ReplaceFile and not
    // AtomicFile::Write. The file object is local to the lambda and is therefore closed before the
    // rename.
    ReplaceFile(path, "SaveLightMap", [&](const std::string& temp) {
        Imf::RgbaOutputFile file(temp.c_str(), w, h, Imf::WRITE_RGBA, 1.0f, Imath::V2f(0.0f, 0.0f), 1.0f,
                                 Imf::INCREASING_Y, Imf::NO_COMPRESSION);
        // The strides count pixels, not bytes: 1 to the next pixel and w to the next row.
        file.setFrameBuffer(rows.data(), 1, static_cast<size_t>(w));
        file.writePixels(h);
    });
}

void Util::SetSubAssets(const std::vector<std::shared_ptr<engine::Object>>&, const std::string&) {}

// ---- DES. ----

Util::DesBlock Util::Keys() {
    IvState& s = Iv();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.iv;
}

void Util::SetKeys(const DesBlock& iv) {
    // The hook calls SetKeys again, so registration happens before the lock is taken; the mutex is
    // not recursive.
    [[maybe_unused]] static const bool hooked =
        (engine::Engine::AddResetHook([] { SetKeys(DefaultKeys()); }), true);
    IvState& s = Iv();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.iv = iv;
}

Util::DesBlock Util::DefaultKeys() {
    // Parsed afresh from the build's text, so an earlier SetKeys has no influence on it.
    return ParseIv(VKTA_DES_IV);
}

std::string Util::EncryptDES(const std::string& encryptString, const std::string& encryptKey) {
    const char* why = "the text could not be encrypted";
    try {
        des_ctx ctx;
        if (MakeDesKey(encryptKey, ctx, why)) {
            // Always 1 to 8, never 0: 5 bytes of text get three bytes of value 3, and 8 bytes get
            // a whole extra block of value 8. Even an empty text therefore gives one block, which
            // is why DecryptDES can reject empty cipher data.
            const size_t pad = DES_BLOCK_SIZE - encryptString.size() % DES_BLOCK_SIZE;
            std::vector<std::uint8_t> plain(encryptString.begin(), encryptString.end());
            plain.insert(plain.end(), pad, static_cast<std::uint8_t>(pad));
            std::vector<std::uint8_t> cipher(plain.size());
            // nettle chains through this buffer and leaves the last cipher block in it. Being a
            // local copy, it lets each call start again from the shared value.
            DesBlock iv = Keys();
            cbc_encrypt(&ctx, &DesEncryptBlocks, DES_BLOCK_SIZE, iv.data(), plain.size(), cipher.data(),
                        plain.data());
            return Base64Encode(cipher);
        }
    } catch (const std::exception&) {
        why = "the text could not be encrypted";
    }
    // Neither the key nor the text may reach the log.
    engine::Log::Warning(std::string("EncryptDES: ") + why + "; the text is returned unencrypted");
    return encryptString;
}

std::string Util::DecryptDES(const std::string& decryptString, const std::string& decryptKey) {
    try {
        des_ctx ctx;
        const char* why = nullptr;
        std::vector<std::uint8_t> cipher;
        // The order matters: the cipher bytes are examined only after decoding succeeded, and CBC
        // decryption needs whole blocks. The non-empty test also makes plain.back() valid below. A
        // text that fails any of these tests falls through to the common exit and comes back
        // unchanged.
        if (MakeDesKey(decryptKey, ctx, why) && Base64Decode(decryptString, cipher) && !cipher.empty() &&
            cipher.size() % DES_BLOCK_SIZE == 0) {
            std::vector<std::uint8_t> plain(cipher.size());
            DesBlock iv = Keys();
            cbc_decrypt(&ctx, &DesDecryptBlocks, DES_BLOCK_SIZE, iv.data(), cipher.size(), plain.data(),
                        cipher.data());
            const size_t pad = plain.back();
            // The last byte states how many padding bytes there are, and each of them must hold
            // that same number: an ending of 3, 3, 3 is valid, 1, 3, 3 is not. The upper limit
            // also keeps the loop inside `plain`, which holds at least one block.
            bool padded = pad >= 1 && pad <= DES_BLOCK_SIZE;
            for (size_t i = 0; padded && i < pad; ++i) {
                padded = plain[plain.size() - 1 - i] == pad;
            }
            if (padded) {
                // Invalid UTF-8 becomes U+FFFD, as a text decoder does.
                const std::string bytes(plain.begin(), plain.end() - static_cast<std::ptrdiff_t>(pad));
                return engine::Utf8::FromCodePoints(engine::Utf8::ToCodePoints(bytes));
            }
        }
    } catch (const std::exception&) {
    }
    // Reached both by failed checks and by exceptions. `why` is not logged, so this message does
    // not tell a rejected key from bad data.
    engine::Log::Info("catch");
    return decryptString;
}

} // namespace Ostrel
