#pragma once
// The command of "StartUp": adds the frame's managers to "GameManager", in start-up order. The
// manager classes sit in folders above this one, so the list is installed by the start-up entry's
// folder (SetPlan) rather than written here.
#include <functional>

#include "app/ControllerCommand.h"

class StartUpCommand : public ControllerCommand {
public:
    using Plan = std::function<void()>;

    void Execute(IMessage& message) override;

    static void SetPlan(Plan plan);
};
