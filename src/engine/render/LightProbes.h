#pragma once
// A baked light-probe set: probe positions and their lighting coefficients (27 floats each, three
// colour channels of nine terms), as data.
#include <array>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Vec3.h"

namespace engine {

class LightProbes : public Asset {
public:
    using Coefficients = std::array<float, 27>;

    LightProbes();
    explicit LightProbes(std::string name);
    ~LightProbes() override;
    std::string typeName() const override { return "LightProbes"; }

    int count() const { return static_cast<int>(positions_.size()); }
    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<Coefficients>& bakedProbes() const { return bakedProbes_; }
    // Coefficients are kept one per position: missing ones are zero, extra ones dropped.
    void SetProbes(std::vector<Vec3> positions, std::vector<Coefficients> coefficients);

private:
    std::vector<Vec3> positions_;
    std::vector<Coefficients> bakedProbes_;
};

} // namespace engine
