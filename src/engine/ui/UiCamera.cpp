/*
 * Looks up the main camera by calling the stored provider afresh each time, giving null when none
 * is set.
 */
#include "engine/ui/UiCamera.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::function<UiCamera*()>& Provider() {
    static std::function<UiCamera*()> provider;
    return provider;
}
} // namespace

void UiCamera::SetMainProvider(std::function<UiCamera*()> provider) {
    // The static adds the reset hook once, however often the provider is replaced.
    static const bool hooked = [] {
        Engine::AddResetHook([] { Provider() = nullptr; });
        return true;
    }();
    (void)hooked;
    Provider() = std::move(provider);
}

UiCamera* UiCamera::main() {
    return Provider() ? Provider()() : nullptr;
}

} // namespace engine
