/*
 * Picks a cancel action that is never empty, so callers can invoke the result without a test.
 */
#include "content/StartupHost.h"

#include "engine/core/Application.h"

namespace Brimwork {

std::function<void()> StartupHost::Quit() const {
    if (quit) {
        return quit;
    }
    return [] { engine::Application::Quit(); };
}

} // namespace Brimwork
