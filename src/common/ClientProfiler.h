#pragma once
// A counter of nested profiling samples for the scripts. It measures no time and reports nothing:
// it keeps the nesting depth (never below 0) and the names given to sample ids. Main thread only;
// the state lives for the process and goes back to empty when an engine is torn down.
#include <cstdint>
#include <string>
#include <unordered_map>

namespace Ostrel {

class ClientProfiler {
public:
    static void BeginSample(std::int32_t id);
    // Keeps `name` under `id`, replacing an older name.
    static void BeginSample(std::int32_t id, const std::string& name);
    static void EndSample();

    static std::int32_t sampleDepth();
    // The name kept for `id`, or nullptr.
    static const std::string* showName(std::int32_t id);
    static void Reset();

private:
    struct State {
        std::int32_t _sampleDepth = 0;
        std::unordered_map<std::int32_t, std::string> _showNames;
    };
    static State& state();
};

} // namespace Ostrel
