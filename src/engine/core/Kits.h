#pragma once
// Stand-ins for the third-party kits the host starts: the crash reporter, the install-attribution
// kit and the engine's own analytics and performance reporting. They only record what was asked.
#include <string>

namespace engine {

struct CrashReportKit {
    static void Start(const std::string& appId);
    static void EnableExceptionHandler();
    static bool started();
    static bool exceptionHandlerEnabled();
    static std::string appId();
};

struct AnalyticsSwitches {
    bool analyticsEnabled = true;
    bool deviceStatsEnabled = true;
    bool initializeOnStartup = true;
    bool limitUserTracking = false;
    bool performanceReportingEnabled = true;
    static AnalyticsSwitches& Get();
};

} // namespace engine
