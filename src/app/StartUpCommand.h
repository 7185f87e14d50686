#pragma once
// The command of "StartUp": adds the frame's managers to "GameManager", in start-up order. Each
// manager class adds its line here as it lands.
#include "app/ControllerCommand.h"

class StartUpCommand : public ControllerCommand {
public:
    void Execute(IMessage& message) override;
};
