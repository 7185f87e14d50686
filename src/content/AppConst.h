#pragma once
// Compiled-in constants of the application frame. The server hosts and the index key are build
// settings (see src/content/CMakeLists.txt); the update base can be replaced at run time (the
// command line's update address, tests' loopback servers).
#include <string>

namespace Brimwork {

class AppConst {
public:
    static constexpr bool DebugMode = false;
    static constexpr bool UpdateMode = true;
    static constexpr bool LuaByteMode = true;
    static constexpr bool LuaBundleMode = false;
    static constexpr int TimerInterval = 1;
    static constexpr int GameFrameRate = 60;

    static constexpr const char* AppName = "VKTA";
    static constexpr const char* LuaTempDir = "Lua/";
    static constexpr const char* AppPrefix = "VKTA_";
    static constexpr const char* ExtName = ".pakdex";
    static constexpr const char* AssetDir = "StreamingAssets";
    static constexpr const char* BundleDir = "bundles";

    // The lower-case product code that names the data folder.
    static std::string ProductFolder();

    // Update server base for Android (also used on every other platform), ending in
    // "/update/vkta/Android/".
    static std::string AndroidABUrl();
    static void SetAndroidABUrl(std::string url);
    static std::string AppUrl();
    static std::string IOSAppUrl();
    static std::string IOSABUrl();

    // Design resolution; the scripts may change it.
    static float ResolutionWidth;
    static float ResolutionHeight;

    // The engine's application data path followed by "/Brimwork".
    static std::string FrameworkRoot();

    // The key of the resource index, shared with vkta-pack. Never logged.
    static std::string IndexKey();
    static void SetIndexKey(std::string key);

    // The built-in key, as the build set it.
    static const char* DefaultIndexKey();

    // Back to the built-in values (engine reset hook).
    static void Reset();
};

} // namespace Brimwork
