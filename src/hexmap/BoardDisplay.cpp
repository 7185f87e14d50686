/*
 * Holds the one current display, created on first use and replaced through Install. The slot
 * itself is never freed, so it outlasts static teardown.
 */
#include "hexmap/BoardDisplay.h"

#include "engine/core/Engine.h"

namespace Ostrel {

namespace {
std::shared_ptr<BoardDisplay>& Slot() {
    static std::shared_ptr<BoardDisplay>* slot = [] {
        engine::Engine::AddResetHook([] { BoardDisplay::Install(nullptr); });
        return new std::shared_ptr<BoardDisplay>(std::make_shared<BoardDisplay>());
    }();
    return *slot;
}
} // namespace

BoardDisplay& BoardDisplay::Current() {
    return *Slot();
}

void BoardDisplay::Install(std::shared_ptr<BoardDisplay> display) {
    // May destroy the previous display, so don't keep references from Current() across this call.
    Slot() = display ? std::move(display) : std::make_shared<BoardDisplay>();
}

} // namespace Ostrel
