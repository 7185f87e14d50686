#pragma once
// Numbers of the kinds stored in the scenario records' integer fields.

class AICommand {
public:
    static constexpr int Race = 0;
    static constexpr int Move = 1;
    static constexpr int Follow = 2;
    static constexpr int Patrol = 3;
    static constexpr int Stand = 4;
    static constexpr int StandStill = 5;
    static constexpr int SmartRace = 6;
};
