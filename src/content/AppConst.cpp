/*
 * Supplies the application's server addresses, index key and design resolution. The update base
 * and the index key live in one Settings object, which the getters copy from and the setters
 * change under a mutex. The other addresses are built from the build macros on each call. Reset,
 * also run as an engine reset hook, puts the changeable values back.
 */
#include "content/AppConst.h"

#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

#ifndef VKTA_INDEX_KEY
#define VKTA_INDEX_KEY "vkidx"
#endif
#ifndef VKTA_UPDATE_HOST
#define VKTA_UPDATE_HOST "https://update.vkta.invalid"
#endif
#ifndef VKTA_APP_HOST
#define VKTA_APP_HOST "https://www.vkta.invalid"
#endif
#ifndef VKTA_IOS_STORE_URL
#define VKTA_IOS_STORE_URL "https://apps.vkta.invalid/app/vkta"
#endif

namespace Brimwork {

namespace {

struct Settings {
    std::string androidABUrl = std::string(VKTA_UPDATE_HOST) + "/update/vkta/Android/";
    std::string indexKey = VKTA_INDEX_KEY;
};

// Set and read on the main thread; the mutex keeps a stray worker read from tearing a string.
std::mutex& SettingsMutex() {
    static std::mutex m;
    return m;
}

// Built on first use, so a call from another file's static initialiser finds it ready. Callers
// must hold SettingsMutex().
Settings& Current() {
    static Settings s;
    return s;
}

const bool kResetRegistered = [] {
    engine::Engine::AddResetHook([] { AppConst::Reset(); });
    return true;
}();

} // namespace

float AppConst::ResolutionWidth = 1280.0f;
float AppConst::ResolutionHeight = 720.0f;

std::string AppConst::ProductFolder() {
    return "vkta";
}

std::string AppConst::AndroidABUrl() {
    std::lock_guard lock(SettingsMutex());
    return Current().androidABUrl;
}

void AppConst::SetAndroidABUrl(std::string url) {
    std::lock_guard lock(SettingsMutex());
    Current().androidABUrl = std::move(url);
}

std::string AppConst::AppUrl() {
    return std::string(VKTA_APP_HOST) + "/vkta/festival/sorvik-mini.apk";
}

std::string AppConst::IOSAppUrl() {
    return VKTA_IOS_STORE_URL;
}

std::string AppConst::IOSABUrl() {
    return std::string(VKTA_UPDATE_HOST) + "/vkta/ios/";
}

std::string AppConst::FrameworkRoot() {
    return engine::Application::dataPath() + "/Brimwork";
}

std::string AppConst::IndexKey() {
    std::lock_guard lock(SettingsMutex());
    return Current().indexKey;
}

void AppConst::SetIndexKey(std::string key) {
    std::lock_guard lock(SettingsMutex());
    Current().indexKey = std::move(key);
}

const char* AppConst::DefaultIndexKey() {
    return VKTA_INDEX_KEY;
}

void AppConst::Reset() {
    {
        std::lock_guard lock(SettingsMutex());
        // A fresh Settings runs its member initialisers again, so a field added there is reset
        // without a change here.
        Current() = Settings{};
    }
    // The resolution is outside the mutex and repeats the initial values above, so change both
    // places together.
    ResolutionWidth = 1280.0f;
    ResolutionHeight = 720.0f;
}

} // namespace Brimwork
