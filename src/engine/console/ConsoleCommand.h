#pragma once
// A command of the developer console: a name the console finds it by (case-insensitive), a line of
// help, and the work it does with the words typed after the name.
#include <string>
#include <vector>

namespace engine {

class ConsoleCommand {
public:
    explicit ConsoleCommand(std::string name, std::string help = {});
    virtual ~ConsoleCommand();
    ConsoleCommand(const ConsoleCommand&) = delete;
    ConsoleCommand& operator=(const ConsoleCommand&) = delete;

    const std::string& name() const { return name_; }
    const std::string& help() const { return help_; }

    // Runs with the arguments as typed (the command's name excluded). May throw; the console
    // catches and logs it.
    virtual void Execute(const std::vector<std::string>& args) = 0;

private:
    std::string name_;
    std::string help_;
};

} // namespace engine
