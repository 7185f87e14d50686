/*
 * Implements the static helpers that scripts call, nearly all of them without state of their own.
 * The data-folder members put DataPath() before the given name and read or write through ReadWhole
 * and WriteReplacing, which throw on failure. Int and Long share one template for numbers and one
 * for texts. Script calls and the Lua collection reach the Lua manager through Host, which is
 * looked up each time and may be null.
 */
#include "script/Util.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "app/AppFacade.h"
#include "app/ManagerName.h"
#include "bundles/ResourceManager.h"
#include "content/AtomicFile.h"
#include "content/DataFolder.h"
#include "content/FileDigest.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/system/Clipboard.h"
#include "engine/system/Random.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "script/LuaManager.h"

namespace fs = std::filesystem;

namespace Brimwork {

int Util::Fps = 0;

namespace {

bool FileThere(const std::string& path) {
    std::error_code ec;
    // The error-code form turns a failed query into false instead of an exception; a folder gives
    // false too.
    return fs::is_regular_file(path, ec);
}

std::string ReadWhole(const std::string& path) {
    // Binary mode keeps the bytes as they are, without line-end conversion, so texts and byte
    // files can share this function.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("Could not find file \"" + path + "\"");
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // Copying nothing sets the fail state of `ss`, not of `in`, so an empty file passes this check
    // and gives an empty string.
    if (in.bad()) {
        throw std::runtime_error("cannot read " + path);
    }
    return ss.str();
}

void WriteReplacing(const std::string& full, const std::string& bytes) {
    std::string error;
    // Turns the writer's false result into an exception that carries its message.
    if (!AtomicFile::Write(full, bytes, &error)) {
        throw std::runtime_error(error);
    }
}

std::string Trimmed(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return {};
    }
    const size_t e = text.find_last_not_of(" \t\r\n");
    // Both ends are inclusive, hence the + 1: for " 12 " b is 1 and e is 2, which gives the two
    // characters "12".
    return text.substr(b, e - b + 1);
}

template <class I> I RoundToInteger(double value) {
    // NaN compares false with both limits below and would reach the cast, so it needs its own
    // test.
    if (std::isnan(value)) {
        throw std::overflow_error("Value was either too large or too small for an integer");
    }
    const double r = std::nearbyint(value); // halves to the even neighbour
    // The upper limit is -min, a power of two that a double holds exactly; the largest 64-bit
    // integer would itself be rounded up. For 32 bits, 2147483647.4 rounds to 2147483647 and
    // passes, while 2147483647.5 rounds to 2147483648 and is refused.
    if (r < static_cast<double>(std::numeric_limits<I>::min()) ||
        r >= -static_cast<double>(std::numeric_limits<I>::min())) {
        throw std::overflow_error("Value was either too large or too small for an integer");
    }
    return static_cast<I>(r);
}

template <class I> I ParseInteger(const std::string& text) {
    const std::string t = Trimmed(text);
    if (t.empty()) {
        throw std::invalid_argument("Input string was not in a correct format.");
    }
    size_t used = 0;
    long long v = 0;
    try {
        // Stops at the first character that is not part of the number and reports the length used.
        // "12a" uses 2 of 3 characters and "1.5" uses 1 of 3, so both fail the length check below.
        v = std::stoll(t, &used, 10);
    } catch (const std::out_of_range&) {
        throw std::overflow_error("Value was either too large or too small for an integer");
    } catch (const std::exception&) {
        throw std::invalid_argument("Input string was not in a correct format.");
    }
    if (used != t.size()) {
        throw std::invalid_argument("Input string was not in a correct format.");
    }
    // Matters for the 32-bit form: "3000000000" fits a long long but is refused here.
    if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max()) {
        throw std::overflow_error("Value was either too large or too small for an integer");
    }
    return static_cast<I>(v);
}

LuaManager* Host() {
    return AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
}

} // namespace

// ---- paths and files ----------------------------------------------------------------------------

std::string Util::DataPath() {
    return DataFolder::DataPath();
}

std::string Util::TempDataPath() {
    return DataFolder::TempDataPath();
}

std::string Util::AppContentPath() {
    return DataFolder::AppContentPath();
}

std::string Util::GetRelativePath() {
    using engine::Platform;
    if (engine::Application::isEditor()) {
        std::error_code ec;
        // With the error code, a failure gives an empty path instead of an exception.
        std::string cwd = fs::current_path(ec).string();
        for (char& c : cwd) {
            if (c == '\\') {
                c = '/';
            }
        }
        return "file://" + cwd + "/Assets/StreamingAssets/";
    }
    switch (engine::Application::platform()) {
    case Platform::Android:
    case Platform::IOS:
    case Platform::LinuxDesktop: // takes the mobile branch: bundles come from the data folder
        return "file:///" + DataPath();
    default:
        return "file://" + engine::Application::streamingAssetsPath() + "/";
    }
}

void Util::SaveTextFile(const std::string& path, const std::string& text) {
    // The name is appended directly, with no separator added in between.
    const std::string full = DataPath() + path;
    engine::Log::Info("SaveTextFile:" + full);
    WriteReplacing(full, text);
}

std::optional<std::string> Util::LoadTextFile(const std::string& path) {
    const std::string full = DataPath() + path;
    engine::Log::Info("LoadTextFile:" + full);
    // Only a missing file is reported as absent; one that exists but cannot be read throws from
    // ReadWhole.
    if (!FileThere(full)) {
        return std::nullopt;
    }
    engine::Log::Info("LoadTextFile readall:" + full);
    return ReadWhole(full);
}

void Util::SaveByteFile(const std::string& path, const std::string& bytes) {
    const std::string data = DataPath();
    std::error_code ec;
    // Makes the data folder when it is not there yet, a step SaveTextFile does not take itself.
    if (!fs::is_directory(data, ec)) {
        fs::create_directories(data); // throws on failure; subfolders of `path` are not made
    }
    const std::string full = data + path;
    Log("SaveByteFile:" + full);
    WriteReplacing(full, bytes);
}

std::optional<std::string> Util::LoadByteFile(const std::string& path) {
    // An empty name is answered as absent without touching the disk.
    if (path.empty()) {
        return std::nullopt;
    }
    const std::string full = DataPath() + path;
    if (!FileThere(full)) {
        return std::nullopt;
    }
    return ReadWhole(full);
}

bool Util::FileExists(const std::string& path) {
    return FileThere(DataPath() + path);
}

void Util::DeleteFile(const std::string& path) {
    const std::string full = DataPath() + path;
    // A missing file is no error, and a folder is left alone. The remove itself throws when it
    // fails.
    if (FileThere(full)) {
        fs::remove(full);
    }
}

std::string Util::GetFileText(const std::string& path) {
    // Takes the path as given, without the data folder in front, and throws for a missing file
    // where LoadTextFile returns absent.
    return ReadWhole(path);
}

std::string Util::md5(const std::string& source) {
    return FileDigest::Md5Hex(source);
}

std::string Util::md5file(const std::string& file) {
    // Opened only to learn the system's reason for a failure, which goes into the message; the
    // digest below opens the file again by its path.
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        throw std::runtime_error(std::string("md5file() fail, error:") + std::strerror(errno));
    }
    std::fclose(f);
    std::optional<std::string> digest = FileDigest::Md5File(file);
    if (!digest) {
        throw std::runtime_error("md5file() fail, error:cannot read " + file);
    }
    return *digest;
}

// ---- conversions and numbers --------------------------------------------------------------------

int32_t Util::Int(double value) {
    return RoundToInteger<int32_t>(value);
}

int32_t Util::Int(const std::string& text) {
    return ParseInteger<int32_t>(text);
}

int64_t Util::Long(double value) {
    return RoundToInteger<int64_t>(value);
}

int64_t Util::Long(const std::string& text) {
    return ParseInteger<int64_t>(text);
}

float Util::Float(double value) {
    // The step through float drops the digits a float cannot hold before the rounding. A float
    // times 100 is exact in double, so true halves are recognised: 0.125 becomes 12.5, then 12 and
    // 0.12, while 0.375 becomes 37.5, then 38 and 0.38.
    const double single = static_cast<double>(static_cast<float>(value));
    return static_cast<float>(std::nearbyint(single * 100.0) / 100.0);
}

float Util::Float(const std::string& text) {
    const std::string t = Trimmed(text);
    size_t used = 0;
    double v = 0;
    try {
        // An empty text makes stod throw, so it needs no test of its own. A number beyond the
        // range of double ends in the same format error.
        v = std::stod(t, &used);
    } catch (const std::exception&) {
        throw std::invalid_argument("Input string was not in a correct format.");
    }
    if (used != t.size()) {
        throw std::invalid_argument("Input string was not in a correct format.");
    }
    // The argument is a double, so this calls the rounding overload above.
    return Float(v);
}

int Util::Random(int min, int max) {
    return engine::Random::Range(min, max);
}

float Util::Random(float min, float max) {
    return engine::Random::Range(min, max);
}

std::string Util::Uid(const std::string& uid) {
    const size_t cut = uid.find_last_of('_');
    // Keeps what follows the last underscore: "a_b_7" gives "7" and "a_" gives an empty text.
    // Without an underscore the whole text comes back.
    return cut == std::string::npos ? uid : uid.substr(cut + 1);
}

int64_t Util::GetTime() {
    using namespace std::chrono;
    // Wall-clock milliseconds since the epoch. The value can jump when the system clock is set, so
    // a difference of two calls is not a reliable duration.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

engine::Vec3 Util::RotatePoint(const engine::Quat& rotation, const engine::Vec3& point) {
    return rotation * point;
}

engine::Vec2 Util::ScreenSize() {
    return engine::Vec2(static_cast<float>(engine::Screen::width()),
                        static_cast<float>(engine::Screen::height()));
}

// ---- scene --------------------------------------------------------------------------------------

engine::SceneObject* Util::Child(engine::Transform* go, const std::string& subnode) {
    if (!go) {
        return nullptr;
    }
    engine::Transform* found = go->Find(subnode);
    // A path that is not found gives null, as a null `go` does.
    return found ? found->sceneObject() : nullptr;
}

engine::SceneObject* Util::Peer(engine::Transform* go, const std::string& subnode) {
    // A root has no parent to search from, so it has no peers.
    if (!go || !go->parent()) {
        return nullptr;
    }
    return Child(go->parent(), subnode);
}

void Util::ClearChild(engine::Transform* go) {
    if (!go) {
        return;
    }
    // Backwards, so the remaining indexes stay right even if a child leaves the list as it is
    // destroyed.
    for (int i = go->childCount() - 1; i >= 0; --i) {
        if (engine::Transform* child = go->GetChild(i)) {
            engine::Engine::Destroy(child->sceneObject());
        }
    }
}

engine::Toggle* Util::GetActive(engine::ToggleGroup* aGroup) {
    if (!aGroup) {
        return nullptr;
    }
    std::vector<engine::Toggle*> on = aGroup->ActiveToggles();
    // When several toggles are on, the first in the group's own order is taken.
    return on.empty() ? nullptr : on.front();
}

// ---- script calls -------------------------------------------------------------------------------

std::optional<std::vector<lua::LuaRef>> Util::CallMethod(const std::string& module, const std::string& func,
                                                         const std::vector<lua::Arg>& args) {
    LuaManager* host = Host();
    if (!host) {
        return std::nullopt;
    }
    // Module and function are joined into one dotted name: "A" and "b" are looked up as "A.b".
    return host->CallFunction(module + "." + func, args);
}

lua::LuaRef Util::GetMethod(const std::string& module, const std::string& func) {
    LuaManager* host = Host();
    lua::State* state = host ? host->GetLuaState() : nullptr;
    // A missing manager, a missing state and a closed state all give an empty reference, so
    // callers must test it before a call.
    if (!state || !state->open()) {
        return {};
    }
    return state->GetFunction(module + "." + func);
}

// ---- memory -------------------------------------------------------------------------------------

void Util::ClearMemory() {
    // Each half is skipped on its own when its manager is missing.
    if (auto* res = AppFacade::Instance().GetManager<ResourceManager>(ManagerName::Resource)) {
        res->UnloadUnusedAssets();
    }
    // References the host code lets go of are handed back to the state at once, so one full
    // collection also takes what they held.
    if (LuaManager* host = Host()) {
        host->LuaGC();
    }
}

// ---- clipboard, environment, logging ------------------------------------------------------------

void Util::Copy(const std::string& str) {
    engine::Clipboard::SetText(str);
}

bool Util::NetAvailable() {
    // Any reachability other than None counts, so this is true whenever IsWifi is.
    return engine::Application::internetReachability() != engine::Reachability::None;
}

bool Util::IsWifi() {
    return engine::Application::internetReachability() == engine::Reachability::LocalNetwork;
}

int Util::CheckRuntimeFile() {
    if (!engine::Application::isEditor()) {
        return 0;
    }
    const std::string generated = engine::Application::dataPath() + "/Brimwork/Lua/Generate";
    std::error_code ec;
    // The folder test comes first, so is_empty is asked only about an existing folder. In the
    // editor a missing or empty folder gives -2; outside it the result is 0 without a look at the
    // disk.
    if (!fs::is_directory(generated, ec) || fs::is_empty(generated, ec)) {
        return -2;
    }
    return 0;
}

void Util::Log(const std::string& str) {
    // Inside Util a bare Log means this method, so the engine's logger is written with its
    // namespace.
    engine::Log::Info(str);
}

void Util::LogWarning(const std::string& str) {
    engine::Log::Warning(str);
}

void Util::LogError(const std::string& str) {
    engine::Log::Error(str);
}

} // namespace Brimwork
