#pragma once
// Fog of war of a cell. Only Insight gives a cell's decoration and building the in-sight look.
#include <cstdint>

enum class FogState : int32_t { Explored = 0, UnExplored = 1, Insight = 2, Covered = 3 };
