#pragma once
// The engine's random numbers: one process-wide generator on the main thread.
#include <cstdint>

namespace engine {

class Random {
public:
    // Integer in [min, max); min when the range is empty (max <= min).
    static int Range(int min, int max);
    // Float in [min, max], both bounds included; the bounds may come in either order.
    static float Range(float min, float max);
    // Float in [0, 1].
    static float value();
    static void InitState(uint32_t seed);
};

} // namespace engine
