// The script-visible surface of content delivery: the frame's constants (read-only, the design
// resolution also writable) and the text tables.
#include "content/lua_content.h"

#include <optional>
#include <string>

#include "content/AppConst.h"
#include "content/TextManager.h"
#include "engine/core/Component.h"
#include "lua/Registry.h"

namespace {

void RegisterAppConst(lua::Registry& reg) {
    using Brimwork::AppConst;
    // The flags and the two integers stay compiled-in; scripts do not see them.
    reg.Class<AppConst>("Brimwork.AppConst")
        .StaticProperty("AppName", [] { return std::string(AppConst::AppName); })
        .StaticProperty("LuaTempDir", [] { return std::string(AppConst::LuaTempDir); })
        .StaticProperty("AppPrefix", [] { return std::string(AppConst::AppPrefix); })
        .StaticProperty("ExtName", [] { return std::string(AppConst::ExtName); })
        .StaticProperty("AssetDir", [] { return std::string(AppConst::AssetDir); })
        .StaticProperty("BundleDir", [] { return std::string(AppConst::BundleDir); })
        .StaticProperty("AndroidABUrl", [] { return AppConst::AndroidABUrl(); })
        .StaticProperty("AppUrl", [] { return AppConst::AppUrl(); })
        .StaticProperty("IOSAppUrl", [] { return AppConst::IOSAppUrl(); })
        .StaticProperty("IOSABUrl", [] { return AppConst::IOSABUrl(); })
        .StaticField("ResolutionWidth", &AppConst::ResolutionWidth)
        .StaticField("ResolutionHeight", &AppConst::ResolutionHeight)
        .StaticProperty("FrameworkRoot", [] { return AppConst::FrameworkRoot(); });
}

void RegisterTextManager(lua::Registry& reg) {
    // A nil key translates to nil, and AddText ignores a nil key or value: the empty key is a real
    // entry (the table's header) and must not be reached by accident.
    reg.Class<TextManager>("TextManager")
        .Base<engine::Behaviour>()
        .Static("GetInstance", &TextManager::GetInstance)
        .Static("LoadLanguage",
                [](const std::optional<std::string>& name) {
                    return TextManager::LoadLanguage(name.value_or(std::string()));
                })
        .Static("GetText",
                [](const std::optional<std::string>& key) -> std::optional<std::string> {
                    if (!key) {
                        return std::nullopt;
                    }
                    return TextManager::GetText(*key);
                })
        .Static("AddText",
                [](const std::optional<std::string>& key, const std::optional<std::string>& value) {
                    if (key && value) {
                        TextManager::AddText(*key, *value);
                    }
                })
        .Equality();
}

} // namespace

void RegisterContent(lua::Registry& reg) {
    RegisterAppConst(reg);
    RegisterTextManager(reg);
}
