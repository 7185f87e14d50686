/*
 * Tells a team's victory conditions from its defeat conditions.
 */
#pragma once
#include <cstdint>

enum class VictoryOrDefeat : int32_t { Victory = 0, Defeat = 1 };
