#pragma once
// Numbers of the kinds stored in the scenario records' integer fields.

class DefeatConditionType {
public:
    static constexpr int LoseArmy = 0;
    static constexpr int LoseBuilding = 1;
    static constexpr int LoseFlag = 2;
    static constexpr int LoseCommand = 3;
    static constexpr int LoseTown = 4;
    static constexpr int OverRound = 5;
    static constexpr int AndGroup = 6;
    static constexpr int OrGroup = 7;
};
