#pragma once
// Base of the concrete commands; its own Execute does nothing.
#include "app/ICommand.h"

class ControllerCommand : public ICommand {
public:
    void Execute(IMessage& message) override;
};
