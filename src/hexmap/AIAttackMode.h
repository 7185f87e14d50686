#pragma once
// Numbers of the kinds stored in the scenario records' integer fields.

class AIAttackMode {
public:
    static constexpr int Default = 0;
    static constexpr int Scout = 1;
    static constexpr int Raid = 2;
    static constexpr int Rush = 3;
    static constexpr int Remote = 4;
    static constexpr int Siege = 5;
};
