/*
 * Connects the application's start-up to its managers and component types. Install hands over two
 * callbacks: one that fetches text tables through the asset-bundle manager, and one that adds the
 * managers to the facade. Both look the facade up when they run, so no manager has to exist at
 * install time. AddEditorManagers adds its shorter list at once, and RegisterTypes makes the
 * components known by name.
 */
#include "script/StartUpPlan.h"

#include "app/AppFacade.h"
#include "app/DownloadConfirm.h"
#include "app/ErrorPanel.h"
#include "app/ExitConfirmPanel.h"
#include "app/Preloading.h"
#include "app/StartUpCommand.h"
#include "app/ThreadManager.h"
#include "app/UnpackageConfirm.h"
#include "bundles/BundlesTypes.h"
#include "bundles/ResourceManager.h"
#include "common/CommonTypes.h"
#include "content/TextManager.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/EngineComponentTypes.h"
#include "script/Game.h"
#include "script/GameManager.h"
#include "script/LuaManager.h"
#include "script/Main.h"
#include "script/OpLogo.h"
#include "script/PanelManager.h"
#include "script/SoundManager.h"
#include "script/TimerManager.h"
#include "script/Util.h"

namespace Brimwork {

void StartUpPlan::Install() {
    // Text tables come from the bundle "lang" through the asset-bundle manager. Bundle assets are
    // named without their file extension.
    TextManager::SetAssetLoader([](const std::string& bundle, const std::string& asset) -> std::optional<std::string> {
        // Looked up on each call because the plan below adds this manager only later; until then a
        // text table is reported as absent.
        ResourceManager* res = AppFacade::Instance().GetManager<ResourceManager>("ResourceManager");
        if (!res) {
            return std::nullopt;
        }
        std::shared_ptr<engine::TextAsset> text = res->LoadAbText(bundle, asset);
        if (!text) {
            // Second try without the extension: "a.txt" is asked for as "a". A dot in first place
            // does not count, so ".txt" is never cut down to an empty name.
            const auto dot = asset.rfind('.');
            if (dot != std::string::npos && dot > 0) {
                text = res->LoadAbText(bundle, asset.substr(0, dot));
            }
        }
        if (!text) {
            return std::nullopt;
        }
        return text->text();
    });
    StartUpCommand::SetPlan([] {
        if (!Util::CheckEnvironment()) {
            return;
        }
        engine::Log::Info("== Execute Startup Command");
        AppFacade& f = AppFacade::Instance();
        f.AddManager<LuaManager>("LuaManager");
        f.AddManager<PanelManager>("PanelManager");
        f.AddManager<SoundManager>("SoundManager");
        // The key is "TimeManager", which differs from the class name; look-ups must use this
        // exact text.
        f.AddManager<TimerManager>("TimeManager");
        f.AddManager<ResourceManager>("ResourceManager");
        f.AddManager<ThreadManager>("ThreadManager");
        f.AddManager<GameManager>("GameManager");
    });
}

// Keep the names equal to those in Install, since GetManager finds a manager by its name.
void StartUpPlan::AddEditorManagers() {
    AppFacade& f = AppFacade::Instance();
    f.AddManager<LuaManager>("LuaManager");
    f.AddManager<PanelManager>("PanelManager");
    f.AddManager<SoundManager>("SoundManager");
    f.AddManager<TimerManager>("TimeManager");
    f.AddManager<ResourceManager>("ResourceManager");
}

void StartUpPlan::RegisterTypes() {
    engine::RegisterEngineComponentTypes();
    CommonTypes::Register();
    RegisterBundlesTypes();
    using engine::ComponentTypes;
    // "Main" stands for the whole group: once it is registered, a further call skips all eight. A
    // new type belongs inside this block, so that it is not registered twice.
    if (!ComponentTypes::Find("Main")) {
        ComponentTypes::Register<Main>("Main");
        ComponentTypes::Register<Game>("Game");
        ComponentTypes::Register<Preloading>("Preloading");
        ComponentTypes::Register<OpLogo>("OpLogo");
        ComponentTypes::Register<DownloadConfirm>("DownloadConfirm");
        ComponentTypes::Register<UnpackageConfirm>("UnpackageConfirm");
        ComponentTypes::Register<ExitConfirmPanel>("ExitConfirmPanel");
        ComponentTypes::Register<ErrorPanel>("ErrorPanel");
    }
}

} // namespace Brimwork
