// The script-visible surface of the message facade: scripts hold and compare manager references,
// so Base and Manager are known to them with their equality operator, and the download worker's
// manager takes jobs from them. The facade itself stays out of the scripts' reach.
#include "app/lua_app.h"

#include <any>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Base.h"
#include "app/DownloadConfirm.h"
#include "app/Manager.h"
#include "app/ThreadManager.h"
#include "app/UnpackageConfirm.h"
#include "common/Loom.h"
#include "content/DataFolder.h"
#include "content/ThreadEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "lua/Error.h"
#include "lua/Registry.h"

namespace {

using Brimwork::ThreadEvent;
using Brimwork::ThreadManager;

// What a completion hands to a script callback: the message name and its parameter as text (none
// for a failed download).
struct ScriptNotiData {
    std::string evName;
    std::optional<std::string> evParam;
};

std::optional<std::string> ParamText(const std::any& param) {
    if (const auto* s = std::any_cast<std::string>(&param)) {
        return *s;
    }
    if (const auto* c = std::any_cast<const char*>(&param)) {
        return *c ? std::optional<std::string>(*c) : std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> ParamTexts(const ThreadEvent& ev) {
    std::vector<std::string> out;
    for (const std::any& p : ev.evParams) {
        out.push_back(ParamText(p).value_or(std::string()));
    }
    return out;
}

// The script callback of the last AddEvent. Reports arrive on the downloader's thread, which never
// touches a script value: it queues the call for the main thread, which looks the callback up here
// and calls it only when no later AddEvent replaced it.
struct ScriptCompletion {
    lua::LuaRef function;
    unsigned generation = 0;
};

ScriptCompletion& Completion() {
    static ScriptCompletion c;
    [[maybe_unused]] static const bool hooked =
        (engine::Engine::AddResetHook([] { Completion() = ScriptCompletion{}; }), true);
    return c;
}

// A download writes the file named by its second parameter: from a script it must lie inside the
// data folder.
void CheckDownloadTarget(const ThreadEvent& ev) {
    if (ev.Key != "UpdateDownload" || ev.evParams.size() < 2) {
        return;
    }
    namespace fs = std::filesystem;
    const std::string file = ParamText(ev.evParams[1]).value_or(std::string());
    const fs::path base = fs::path(Brimwork::DataFolder::DataPath()).lexically_normal();
    const fs::path target = fs::path(file).lexically_normal();
    const auto rel = target.lexically_relative(base);
    if (!target.is_absolute() || rel.empty() || *rel.begin() == ".." || rel == ".") {
        throw lua::Error("AddEvent: the download target " + file + " is not inside the data folder " +
                         base.string());
    }
}

void AddScriptEvent(ThreadManager& manager, const ThreadEvent& ev, const lua::LuaRef& func) {
    CheckDownloadTarget(ev);
    ScriptCompletion& completion = Completion();
    completion.function = func.isFunction() ? func : lua::LuaRef();
    const unsigned generation = ++completion.generation;
    ThreadManager::Callback callback;
    if (completion.function.valid()) {
        callback = [generation](NotiData data) {
            auto note = std::make_shared<ScriptNotiData>(ScriptNotiData{data.evName, ParamText(data.evParam)});
            Loom::QueueOnMainThread([generation, note](const std::any&) {
                const ScriptCompletion& now = Completion();
                if (now.generation == generation && now.function.valid()) {
                    now.function.Call(note);
                }
            });
        };
    }
    manager.AddEvent(ev, std::move(callback));
}

} // namespace

void RegisterApp(lua::Registry& reg) {
    reg.Class<Base>("Base").Base<engine::Behaviour>().Equality();
    reg.Class<Manager>("Manager").Base<Base>().Equality();
    // Known to the scripts only as the game manager's two dialog fields.
    reg.Class<DownloadConfirm>("DownloadConfirm").Base<engine::Behaviour>().Equality();
    reg.Class<UnpackageConfirm>("UnpackageConfirm").Base<engine::Behaviour>().Equality();

    reg.Class<ThreadEvent>("Brimwork.ThreadEvent")
        .Ctor()
        .Property("Key", &ThreadEvent::Key)
        .Property("evParams", ParamTexts, [](ThreadEvent& ev, const std::vector<std::string>& params) {
            ev.evParams.assign(params.begin(), params.end());
        });
    reg.Class<ScriptNotiData>("NotiData")
        .Property("evName", [](const ScriptNotiData& d) { return d.evName; })
        .Property("evParam", [](const ScriptNotiData& d) { return d.evParam; });
    reg.Class<ThreadManager>("Brimwork.ThreadManager")
        .Base<Manager>()
        .Method("AddEvent", AddScriptEvent)
        .Equality();
}
