#pragma once
// Numbers of the kinds stored in the scenario records' integer fields.

class TriggerActionType {
public:
    static constexpr int Reinforce = 0;
    static constexpr int ReinforcePoint = 1;
};
