/*
 * Gives callers static access to the facade's managers, an on-screen error display and two ways to
 * pass a string to a Lua function. The manager getters ask the facade on every call and keep no
 * pointer of their own. AddError first finds the object to show under, then obtains a template
 * from the assets set through SetErrorPanelAssets or, without them, from the resource manager, and
 * finally hands the text to the new instance.
 */
#include "script/LuaHelper.h"

#include "app/AppFacade.h"
#include "app/ErrorPanel.h"
#include "app/ManagerName.h"
#include "bundles/ResourceManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "script/PanelManager.h"
#include "script/ScriptAssets.h"
#include "script/SoundManager.h"
#include "script/TimerManager.h"

namespace Brimwork {

std::optional<std::vector<std::string>> LuaHelper::errors;

namespace {

// Length of a UTF-8 text in UTF-16 units (a code point above U+FFFF takes two).
size_t Utf16Length(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) {
            continue; // continuation byte
        }
        // A lead byte from 0xF0 up starts a four-byte sequence, which needs a surrogate pair. The
        // bytes F0 9F 98 80 therefore count 2 and then three skipped bytes, while C3 A9 counts 1.
        n += (c >= 0xF0) ? 2 : 1;
    }
    return n;
}

bool Callable(const lua::LuaRef& func) {
    return func.valid() && func.isFunction();
}

constexpr const char* kErrorBundle = "prefabs-errorpanel";
constexpr const char* kErrorAsset = "ErrorPanel";

// The second static registers the reset hook once, on the first call; the comma expression merely
// gives it a value to initialise from.
std::shared_ptr<ScriptAssets>& ErrorPanelAssets() {
    static std::shared_ptr<ScriptAssets> assets;
    [[maybe_unused]] static const bool hooked = (engine::Engine::AddResetHook([] { assets.reset(); }), true);
    return assets;
}

std::shared_ptr<engine::ObjectTemplate> ErrorPanelTemplate() {
    const engine::AssetTypeFilter type = engine::AssetTypeFilter::Of<engine::ObjectTemplate>();
    // Assets that are set decide alone: if they lack the template the result is null, with no
    // second try through the resource manager. The cast also yields null for an object of another
    // type.
    if (const std::shared_ptr<ScriptAssets>& assets = ErrorPanelAssets()) {
        return std::dynamic_pointer_cast<engine::ObjectTemplate>(
            assets->LoadAsset(kErrorBundle, kErrorAsset, type));
    }
    ResourceManager* res = LuaHelper::GetResManager();
    if (res == nullptr) {
        return nullptr;
    }
    std::optional<ObjectList> list = res->LoadAssetSync(kErrorBundle, {kErrorAsset}, type);
    if (!list || list->empty()) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<engine::ObjectTemplate>(list->front());
}

} // namespace

PanelManager* LuaHelper::GetPanelManager() {
    return AppFacade::Instance().GetManager<PanelManager>(ManagerName::Panel);
}

SoundManager* LuaHelper::GetSoundManager() {
    return AppFacade::Instance().GetManager<SoundManager>(ManagerName::Sound);
}

TimerManager* LuaHelper::GetTimerManager() {
    return AppFacade::Instance().GetManager<TimerManager>(ManagerName::Timer);
}

ResourceManager* LuaHelper::GetResManager() {
    AppFacade& facade = AppFacade::Instance();
    if (ResourceManager* res = facade.GetManager<ResourceManager>(ManagerName::Resource)) {
        return res;
    }
    facade.AddManager<ResourceManager>(ManagerName::Resource);
    // The outcome of adding is judged by a second look-up, so a facade that still has no manager
    // gives null and Initialize is skipped.
    ResourceManager* res = facade.GetManager<ResourceManager>(ManagerName::Resource);
    if (res != nullptr) {
        res->Initialize("bundles", [] {});
    }
    return res;
}

void LuaHelper::SetErrorPanelAssets(std::shared_ptr<ScriptAssets> assets) {
    ErrorPanelAssets() = std::move(assets);
}

void LuaHelper::AddError(const std::string& error) {
    engine::SceneObject* message = engine::SceneObject::Find("Message");
    if (message == nullptr) {
        return;
    }
    std::shared_ptr<engine::ObjectTemplate> prefab = ErrorPanelTemplate();
    if (!prefab) {
        engine::Log::Error(std::string("AddError: no template \"") + kErrorAsset + "\" in the bundle \"" +
                           kErrorBundle + "\" to show: " + error);
        return;
    }
    engine::SceneObject* panel = engine::Instantiate(*prefab, message->transform(), false);
    // A failed instantiation and an instance without the component both end as null here, so one
    // check covers them.
    ErrorPanel* shown = panel ? panel->GetComponent<ErrorPanel>() : nullptr;
    if (shown == nullptr) {
        engine::Log::Error(std::string("AddError: the template \"") + kErrorAsset +
                           "\" has no ErrorPanel to show: " + error);
        return;
    }
    shown->SetEerror(error);
}

// The logged length is in bytes, unlike OnJsonCallFunc: a lone "é" logs 2 here and 1 there.
void LuaHelper::OnCallLuaFunc(const std::string& data, const lua::LuaRef& func) {
    if (Callable(func)) {
        func.Invoke({lua::Arg(data)});
    }
    engine::Log::Warning("OnCallLuaFunc length:>>" + std::to_string(data.size()));
}

void LuaHelper::OnJsonCallFunc(const std::string& data, const lua::LuaRef& func) {
    engine::Log::Warning("OnJsonCallback data:>>" + data + " lenght:>>" + std::to_string(Utf16Length(data)));
    if (Callable(func)) {
        func.Invoke({lua::Arg(data)});
    }
}

} // namespace Brimwork
