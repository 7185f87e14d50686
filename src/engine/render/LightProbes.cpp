/*
 * Stores probe positions and coefficients as two parallel arrays of equal length.
 */
#include "engine/render/LightProbes.h"

namespace engine {

LightProbes::LightProbes() = default;
LightProbes::LightProbes(std::string name) : Asset(std::move(name)) {}
LightProbes::~LightProbes() = default;

void LightProbes::SetProbes(std::vector<Vec3> positions, std::vector<Coefficients> coefficients) {
    positions_ = std::move(positions);
    bakedProbes_ = std::move(coefficients);
    // Three positions with two coefficient sets gain a zeroed third, so one index fits both
    // arrays.
    bakedProbes_.resize(positions_.size(), Coefficients{});
}

} // namespace engine
