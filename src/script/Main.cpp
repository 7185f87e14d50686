/*
 * Brings the game up from the start scene in a fixed order: analytics switches in Awake, then the
 * loading view and channel kit in Start, then crash reporting and the facade in StartGame. After
 * the facade's start-up, the game manager receives the dialogs set on this component. Update
 * handles only the back key.
 */
#include "script/Main.h"

#include "app/AppFacade.h"
#include "app/DownloadConfirm.h"
#include "app/ExitConfirmPanel.h"
#include "app/UnpackageConfirm.h"
#include "common/Loom.h"
#include "engine/core/Kits.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "platform/SDKManager.h"
#include "script/GameManager.h"

#ifndef VKTA_CRASH_APP_ID
// The guard lets the build supply its own value; this one applies only when none is defined.
#define VKTA_CRASH_APP_ID "3f2a9c1d7e"
#endif

namespace Brimwork {

using engine::Log;

std::string Main::CrashReportAppId() { return VKTA_CRASH_APP_ID; }

void Main::Awake() {
    auto& a = engine::AnalyticsSwitches::Get();
    a.analyticsEnabled = false;
    a.deviceStatsEnabled = false;
    a.initializeOnStartup = false;
    a.limitUserTracking = false;
    a.performanceReportingEnabled = false;
}

void Main::Start() {
    // The view is shown before the kit is started, and an unset reference simply skips it.
    if (engine::SceneObject* p = Preloading.get()) {
        p->SetActive(true);
    }
    SDKManager::Instance().MobileSync(0, 3001);
    Log::Warning("==CheckGameStart==Start SDKManager init");
    SDKManager::Instance().initSDK();
    StartGame();
}

void Main::StartGame() {
    // Info and warning lines are logged without stack traces from here on; the error level keeps
    // its setting.
    Log::SetStackTraceMode(engine::LogLevel::Info, engine::StackTraceMode::None);
    Log::SetStackTraceMode(engine::LogLevel::Warning, engine::StackTraceMode::None);
    Log::Warning("==CheckGameStart==Start TD");
    Loom::Initialize();
    Log::Info("+++++++++ Main Start ++++++++++");
    // The kit is instantiated only when the channel code is "ja_jp" and a template is assigned;
    // otherwise start-up continues without it.
    if (SDKManager::Instance().getCCH() == "ja_jp" && AttributionTemplate) {
        Log::Info("start the install-attribution kit");
        engine::Instantiate(*AttributionTemplate);
    }
    Log::Warning("start the crash reporter");
    // Crash reporting starts ahead of the facade, so it is already running during the facade's
    // start-up.
    engine::CrashReportKit::Start(CrashReportAppId());
    engine::CrashReportKit::EnableExceptionHandler();
    Log::Warning("==CheckGameStart==Start MobileSync");
    Log::Warning("==CheckGameStart==StartGame");
    if (engine::SceneObject* logo = Oplogo.get()) {
        logo->SetActive(true);
    }
    AppFacade::Instance().StartUp();
    // The look-up has to follow StartUp. If it finds no manager, the dialogs aren't handed over
    // and an error is logged.
    if (GameManager* gm = AppFacade::Instance().GetManager<GameManager>("GameManager")) {
        gm->downloadConfirm = downloadConfirm;
        gm->unpackageConfirm = unpackageConfirm;
    } else {
        Log::Error("Main: no GameManager after the start-up");
    }
}

void Main::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        Log::Error("========System Back=============");
        SDKManager::Instance().ExitGame();
    }
}

// Each member is passed to the visitor together with its text name, so a new reference has to be
// added here to be visited too.
void Main::Visit(engine::FieldVisitor& v) {
    v.Field("exitConfirm", exitConfirm);
    v.Field("downloadConfirm", downloadConfirm);
    v.Field("unpackageConfirm", unpackageConfirm);
    v.Field("AttributionTemplate", AttributionTemplate);
    v.Field("Oplogo", Oplogo);
    v.Field("Preloading", Preloading);
}

} // namespace Brimwork
