/*
 * Gives outline points a 32-bit land or coast tag.
 */
#pragma once
#include <cstdint>

namespace Ostrel {

enum class CoastPointType : int32_t { LAND = 0, COAST = 1 };

} // namespace Ostrel
