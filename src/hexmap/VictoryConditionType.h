/*
 * Gives the kinds of victory condition explicit values from 0 to 12, which lua_hexmap.cpp
 * publishes to the scripts by name; reordering the lines does not change a value.
 */
#pragma once
// Numbers of the kinds stored in the scenario records' integer fields.

class VictoryConditionType {
public:
    static constexpr int OccupyTown = 0;
    static constexpr int OccupyNumber = 1;
    static constexpr int OccupyBuilding = 2;
    static constexpr int Survive = 3;
    static constexpr int KillArmy = 4;
    static constexpr int KillFlag = 5;
    static constexpr int Reach = 6;
    static constexpr int AndGroup = 7;
    static constexpr int OrGroup = 8;
    static constexpr int ArmyReach = 9;
    static constexpr int BreakBuilding = 10;
    static constexpr int ReachBuilding = 11;
    static constexpr int PosReachBuilding = 12;
};
