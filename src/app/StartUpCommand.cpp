/*
 * Runs the installed start-up plan when the command executes; without a plan it only logs a
 * warning.
 */
#include "app/StartUpCommand.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
StartUpCommand::Plan& CurrentPlan() {
    static StartUpCommand::Plan plan;
    // Hooks in once, on first use; an engine reset then drops the plan, so it must be installed
    // again.
    static bool hooked = [] {
        engine::Engine::AddResetHook([] { CurrentPlan() = nullptr; });
        return true;
    }();
    (void)hooked;
    return plan;
}
} // namespace

void StartUpCommand::SetPlan(Plan plan) { CurrentPlan() = std::move(plan); }

void StartUpCommand::Execute(IMessage&) {
    if (!CurrentPlan()) {
        engine::Log::Warning("StartUp: no start-up plan is installed; no manager is added");
        return;
    }
    CurrentPlan()();
}
