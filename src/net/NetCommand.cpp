/*
 * Keeps one replaceable callback in a lazily made shared instance. Callers get a shared_ptr, so an
 * instance in use survives a reset of the slot; the next Instance call then makes a new one
 * without a callback.
 */
#include "net/NetCommand.h"

#include <mutex>
#include <utility>

#include "engine/core/Engine.h"

namespace {

// The reset hook is added once per process, however often the instance is dropped and made again.
std::shared_ptr<NetCommand>& Slot() {
    static std::shared_ptr<NetCommand> instance;
    static std::once_flag hooked;
    std::call_once(hooked, [] { engine::Engine::AddResetHook([] { Slot().reset(); }); });
    return instance;
}

} // namespace

NetCommand::NetCommand() = default;

std::shared_ptr<NetCommand> NetCommand::Instance() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_shared<NetCommand>();
    }
    return slot;
}

void NetCommand::RegisterSendCommand(SendAction f) {
    sendAction = std::move(f);
}

void NetCommand::RemoveSendCommand(const std::string& /*name*/) {
    sendAction = nullptr;
}

void NetCommand::Execute(const std::string& text) {
    if (sendAction) {
        // A copy: the callback may replace or remove itself.
        SendAction action = sendAction;
        action(text);
    }
}
