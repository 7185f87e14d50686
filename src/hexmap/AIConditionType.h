#pragma once
// Numbers of the kinds stored in the scenario records' integer fields.

class AIConditionType {
public:
    static constexpr int Always = 0;
    static constexpr int Revenge = 1;
    static constexpr int AfterYou = 2;
    static constexpr int InSight = 3;
    static constexpr int Injured = 4;
    static constexpr int Round = 5;
};
