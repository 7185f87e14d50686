/*
 * Records kit start-up requests in one KitState that K() makes on first use and that the static
 * methods read and write; each engine's destructor puts it back to defaults through the reset
 * hook.
 */
#include "engine/core/Kits.h"

#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
struct KitState {
    bool started = false;
    bool handler = false;
    std::string appId;
    AnalyticsSwitches analytics;
};
KitState& K() {
    static KitState* s = [] {
        auto* st = new KitState();
        // Assigns in place rather than reallocating, so references returned by
        // AnalyticsSwitches::Get() stay valid across a reset.
        Engine::AddResetHook([st] { *st = KitState(); });
        return st;
    }();
    return *s;
}
} // namespace

void CrashReportKit::Start(const std::string& appId) {
    K().started = true;
    K().appId = appId;
    Log::Info("crash report kit started");
}
void CrashReportKit::EnableExceptionHandler() { K().handler = true; }
bool CrashReportKit::started() { return K().started; }
bool CrashReportKit::exceptionHandlerEnabled() { return K().handler; }
std::string CrashReportKit::appId() { return K().appId; }

AnalyticsSwitches& AnalyticsSwitches::Get() { return K().analytics; }

} // namespace engine
