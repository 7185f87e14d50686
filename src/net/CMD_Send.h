#pragma once
// The console command "send": its arguments, joined with single blanks, go to the shared
// NetCommand, which relays them to the scripts' send callback.
#include "engine/console/ConsoleCommand.h"

class CMD_Send : public engine::ConsoleCommand {
public:
    CMD_Send();
    void Execute(const std::vector<std::string>& args) override;
};
