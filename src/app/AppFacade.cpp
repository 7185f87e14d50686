/*
 * Keeps one application facade, built by the first Instance() call and dropped by an engine reset
 * hook, so that the next call builds a new one with its start-up command registered again.
 */
#include "app/AppFacade.h"

#include <memory>

#include "app/NotiConst.h"
#include "app/StartUpCommand.h"
#include "engine/core/Engine.h"

namespace {
std::unique_ptr<AppFacade> _instance;
} // namespace

AppFacade& AppFacade::Instance() {
    if (!_instance) {
        // A static initialiser runs once, so later rebuilds add no second hook.
        [[maybe_unused]] static const bool hooked =
            (engine::Engine::AddResetHook([] { _instance.reset(); }), true);
        _instance.reset(new AppFacade());
    }
    return *_instance;
}

AppFacade::AppFacade() {
    InitFramework();
}

void AppFacade::InitFramework() {
    Facade::InitFramework();
    RegisterCommand<StartUpCommand>(NotiConst::START_UP);
}

void AppFacade::StartUp() {
    SendMessageCommand(NotiConst::START_UP);
    RemoveMultiCommand({NotiConst::START_UP});
}
