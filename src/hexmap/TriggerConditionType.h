#pragma once
// Numbers of the kinds stored in the scenario records' integer fields.

class TriggerConditionType {
public:
    static constexpr int Round = 0;
    static constexpr int Reach = 1;
    static constexpr int ReachPoint = 2;
    static constexpr int ReachTeam = 3;
};
