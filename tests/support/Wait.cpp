/*
 * Both overloads share one loop on the calling thread; the limit is tested only between steps, so
 * a slow step can overrun it.
 */
#include "support/Wait.h"

#include <thread>

#include "engine/core/Engine.h"

namespace vtest {

bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done,
               std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // Another thread may have finished since the loop's check, so look once more.
            return done();
        }
        step();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, std::chrono::milliseconds limit,
               float dt) {
    return StepUntil([&] { engine.Step(dt); }, done, limit);
}

} // namespace vtest
