/*
 * Drives the game from launch to running scripts as a chain of callbacks. Awake builds the
 * unpacker and the update checker and wires them together, and Start sets the chain going through
 * Init. The unpacker hands over to the updater, whose downloads go to the thread manager as events
 * and report into the shared download list. Once resources are ready, OnResourceInited loads the
 * bundles, and OnInitialize then starts Lua and hooks the per-frame script function. Awake must
 * come before Start, because steps that reach the unpacker or updater throw until these exist.
 */
#include "script/GameManager.h"

#include <array>
#include <stdexcept>

#include "app/AppFacade.h"
#include "app/DownloadConfirm.h"
#include "app/ThreadManager.h"
#include "app/UnpackageConfirm.h"
#include "bundles/ResourceManager.h"
#include "content/ResourceUnpacker.h"
#include "content/ScriptFileMap.h"
#include "content/ScriptIndexLoader.h"
#include "content/StartupHost.h"
#include "content/StartupTexts.h"
#include "content/UpdateChecker.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "lua/Stack.h"
#include "platform/SDKManager.h"
#include "script/LuaManager.h"
#include "script/Util.h"

namespace Brimwork {

using engine::Log;

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

// Only builds and connects the parts; the work begins with Start. The hooks set here capture this
// manager by raw pointer, so they must not fire after it is gone.
void GameManager::Awake() {
    Log::Warning("==GameManager==Awake");
    StartupHost host;
    host.owner = this;
    host.send = [](const std::string& name, const std::string& body) {
        AppFacade::Instance().SendMessageCommand(name, body);
    };
    host.stepReport = [](int step) { SDKManager::Instance().MobileSync(0, step); };
    host.dialogs = this;
    unpacker_ = std::make_unique<ResourceUnpacker>(host);
    updater_ = std::make_unique<UpdateChecker>(host);
    updater_->downloads = downloadFiles;
    updater_->onResourceInited = [this] { OnResourceInited(); };
    updater_->beginDownload = [this](const std::string& url, const std::string& file, const std::string& staging) {
        BeginDownload(url, file, staging);
    };
    // The hook reads updater_ when it fires, not when it is set, so the updater must stay in place
    // for as long as the unpacker can call it.
    unpacker_->onUpdateCheck = [this] { updater_->OnUpdateResource(); };
}

void GameManager::Start() {
    // Outgoing HTTPS always checks the server's certificate with the platform's default validation
    // and asks for TLS 1.2 or newer: the web layer allows nothing else, so there is nothing to switch.
    Log::Warning("==GameManager==Start");
    Init();
}

void GameManager::Init() {
    // The language is chosen before CheckExtractResource sets the pipeline going, so its texts are
    // looked up after that choice.
    StartupTexts::InitLanguage(SDKManager::Instance().getResKey());
    engine::Engine::KeepAcrossLoads(sceneObject());
    CheckExtractResource();
    engine::Screen::setSleepTimeout(engine::kSleepNever);
    engine::Application::setTargetFrameRate(60);
}

ResourceUnpacker& GameManager::Unpacker() const {
    if (!unpacker_) {
        throw std::logic_error("GameManager: the start-up pipeline is not made yet");
    }
    return *unpacker_;
}

UpdateChecker& GameManager::Updater() const {
    if (!updater_) {
        throw std::logic_error("GameManager: the start-up pipeline is not made yet");
    }
    return *updater_;
}

void GameManager::CheckExtractResource() { Unpacker().CheckExtractResource(); }

void GameManager::StartUnpackage() { Unpacker().StartUnpackage(); }

void GameManager::OnExtractResource() { Unpacker().OnExtractResource(); }

void GameManager::OnUpdateResource() { Updater().OnUpdateResource(); }

// Works on the shared script map, not on the unpacker or updater, so it does not depend on Awake
// having run.
bool GameManager::InitLuaDecode() {
    return ScriptIndexLoader::InitLuaDecode(ScriptFileMap::Shared(), [](const std::string& name, const std::string& body) {
        AppFacade::Instance().SendMessageCommand(name, body);
    });
}

bool GameManager::IsDownOK(const std::string& file) const { return downloadFiles->Contains(file); }

void GameManager::OnUpdateFailed(const std::string& file) { Updater().OnUpdateFailed(file); }

// Copies the fixed array into a vector, so a returned result has exactly three entries.
std::vector<int32_t> GameManager::GetVersion(const std::string& version) {
    const std::array<int, 3> v = UpdateChecker::GetVersion(version);
    return {v[0], v[1], v[2]};
}

std::string GameManager::GetMainVersion(const std::string& version) { return UpdateChecker::GetMainVersion(version); }

std::string GameManager::GetFixVersion(const std::string& version) { return UpdateChecker::GetFixVersion(version); }

void GameManager::BeginDownload(const std::string& url, const std::string& file, const std::string& staging) {
    // The class name is qualified because, inside this class, the plain name finds the inherited
    // accessor called on the right. LuaManager needs the same below.
    Brimwork::ThreadManager* threads = ThreadManager();
    if (!threads) {
        Log::Error("BeginDownload: there is no ThreadManager");
        // Recording the failure gives the file an outcome in the list; a bare return would leave
        // the download neither finished nor failed.
        downloadFiles->Fail(file, "no download worker");
        return;
    }
    // The completion callback holds the list itself and not this manager, so a download that ends
    // after the manager is destroyed still has a live list to report to.
    std::shared_ptr<DownloadList> list = downloadFiles;
    ThreadEvent ev{"UpdateDownload", {std::any(url), std::any(file)}};
    // The parameters are positional: url, file, then staging. Without staging the event carries
    // two entries instead of an empty third one.
    if (!staging.empty()) {
        ev.evParams.push_back(std::any(staging));
    }
    threads->AddEvent(std::move(ev),
                      [list](NotiData data) { list->OnThreadCompleted(data.evName, data.evParam); });
}

void GameManager::OnResourceInited() {
    Log::Info("ResourceInited!!!");
    // Sent before the ResourceManager is looked up, so listeners hear of the finished update even
    // if the next stage cannot start.
    AppFacade::Instance().SendMessageCommand("UpdateComplete");
    ResourceManager* res = ResManager();
    if (!res) {
        Log::Error("OnResourceInited: there is no ResourceManager");
        return;
    }
    // Loading may outlast this object. The Ref reads as null once the manager is destroyed, and
    // the callback then does nothing, where a captured raw pointer would dangle.
    engine::Ref<GameManager> self(this);
    res->Initialize("bundles", [self] {
        GameManager* gm = self.get();
        if (!gm) {
            return;
        }
        Log::Info("Initialize OK!!!");
        Log::Info(">>>>>>> CCH " + SDKManager::Instance().getCCH());
        gm->OnInitialize();
    });
}

void GameManager::OnInitialize() {
    Brimwork::LuaManager* lua = LuaManager();
    if (!lua) {
        Log::Error("OnInitialize: there is no LuaManager");
        return;
    }
    // A script error is reported and ends only the step it happened in: the later steps still run,
    // so a failing Game.OnInitOK does not leave Game.Update unhooked.
    engine::Engine::Guard("LuaManager.InitStart", [lua] { lua->InitStart(); });
    Log::Info("LuaManager InitStart End");
    engine::Engine::Guard("Logic/Game", [lua] { lua->DoFile("Logic/Game"); });
    engine::Engine::Guard("Game.OnInitOK", [] { Util::CallMethod("Game", "OnInitOK"); });
    // Fetched only after Logic/Game has run, since that script is what should define Game. Until
    // this line Update has nothing to call.
    gameUpdate = Util::GetMethod("Game", "Update");
}

void GameManager::Update() {
    // Frames pass before the scripts are loaded, when the reference is empty, and the Lua state
    // may close while it is still held; both cases skip the call.
    if (gameUpdate && gameUpdate.stateAlive()) {
        // A script error is reported and does not stop the frame.
        engine::Engine::Guard("Game.Update", [this] { gameUpdate.Call(); });
    }
}

// The order matters: the script's own OnDestroy needs an open Lua state, and the held function is
// let go before Close ends that state.
void GameManager::OnDestroy() {
    engine::Engine::Guard("Game.OnDestroy", [] { Util::CallMethod("Game", "OnDestroy"); });
    gameUpdate = {};
    if (Brimwork::LuaManager* lua = LuaManager()) {
        lua->Close();
    }
    Log::Info("~GameManager was destroyed");
}

// Without the dialog the text is only logged and onConfirm is dropped uncalled, so nothing that
// waits for the confirmation goes on. The cancel callback is not used.
void GameManager::ShowDownloadConfirm(const std::string& text, std::function<void()> onConfirm,
                                      std::function<void()>) {
    DownloadConfirm* d = downloadConfirm.get();
    if (!d) {
        Log::Error("DownloadConfirm is missing: " + text);
        return;
    }
    d->sceneObject()->SetActive(true);
    d->Init(text);
    d->OnConfirmCallback = std::move(onConfirm);
}

void GameManager::ShowUnpackageConfirm(const std::string& text, Buttons buttons, std::function<void()> onConfirm,
                                       std::function<void()>) {
    UnpackageConfirm* u = unpackageConfirm.get();
    if (!u) {
        Log::Error("UnpackageConfirm is missing: " + text);
        return;
    }
    u->sceneObject()->SetActive(true);
    u->SetContent(text);
    // One is the only value tested; every other choice gets two buttons.
    if (buttons == Buttons::One) {
        u->SetOneButton();
    } else {
        u->SetTwoButton();
    }
    u->OnConfirmCallback = std::move(onConfirm);
}

} // namespace Brimwork
