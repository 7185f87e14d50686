#pragma once
// Relays text typed on the developer console to whatever script registered to send it. One shared
// instance, made on first use and dropped when an engine is destroyed (tests start from nothing).
// Main thread only.
#include <functional>
#include <memory>
#include <string>

class NetCommand {
public:
    using SendAction = std::function<void(const std::string&)>;

    NetCommand();
    static std::shared_ptr<NetCommand> Instance();

    // Replaces the callback.
    void RegisterSendCommand(SendAction f);
    // Clears the callback, whatever the name.
    void RemoveSendCommand(const std::string& name);
    // Hands the text to the callback, when there is one.
    void Execute(const std::string& text);

    bool HasSendCommand() const { return static_cast<bool>(sendAction); }

private:
    SendAction sendAction;
};
