#include "engine/system/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator(std::random_device{}());
    return generator;
}
} // namespace

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // 64-bit span: max - min can exceed INT_MAX.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(d(Generator())));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    const uint32_t bits = Generator()() >> 8;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) {
    const float t = value();
    const float r = min + (max - min) * t;
    // Rounding may step just past a bound.
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return r < lo ? lo : (r > hi ? hi : r);
}

void Random::InitState(uint32_t seed) {
    Generator().seed(seed);
}

} // namespace engine
