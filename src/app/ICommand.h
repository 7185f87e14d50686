#pragma once
#include <functional>
#include <memory>

class IMessage;

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute(IMessage& message) = 0;
};

// A command class: makes a new command object for every message of its name.
struct CommandType {
    std::function<std::unique_ptr<ICommand>()> create;

    template <class T> static CommandType Of() {
        return CommandType{[] { return std::unique_ptr<ICommand>(std::make_unique<T>()); }};
    }
    explicit operator bool() const { return static_cast<bool>(create); }
};
