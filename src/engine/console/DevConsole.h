#pragma once
// The developer console: a process-wide registry of commands and the runner of typed lines. A line is
// split at blanks and tabs into words (a pair of double quotes keeps blanks inside one word); the
// first word names the command, the rest are its arguments. Main thread only. The registry is
// emptied when an engine is destroyed, so tests start from nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/console/ConsoleCommand.h"

namespace engine {

class DevConsole {
public:
    // Adds a command, replacing one of the same name.
    static void Register(std::shared_ptr<ConsoleCommand> command);
    // False when no command has that name.
    static bool Unregister(const std::string& name);
    static std::shared_ptr<ConsoleCommand> Find(const std::string& name);
    // Registered names, sorted.
    static std::vector<std::string> Names();
    static void Clear();

    // Runs one typed line. False for an empty line, an unknown command, or a command that threw
    // (logged as an error); true when the command ran.
    static bool Run(const std::string& line);

    static std::vector<std::string> Split(const std::string& line);
};

} // namespace engine
