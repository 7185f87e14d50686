/*
 * Takes the name and help text by value and moves both into the command.
 */
#include "engine/console/ConsoleCommand.h"

#include <utility>

namespace engine {

ConsoleCommand::ConsoleCommand(std::string name, std::string help)
    : name_(std::move(name)), help_(std::move(help)) {}

ConsoleCommand::~ConsoleCommand() = default;

} // namespace engine
