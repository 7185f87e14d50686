#pragma once
// A terrain object as far as baked lighting sees it: its placement in the lightmaps.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec4.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

class Terrain : public Behaviour {
public:
    Terrain();
    ~Terrain() override;
    std::string typeName() const override { return "Terrain"; }

    // -1: not lightmapped. Scale-offset is (scale x, scale y, offset x, offset y).
    int lightmapIndex() const { return lightmapIndex_; }
    void setLightmapIndex(int index) { lightmapIndex_ = index; }
    Vec4 lightmapScaleOffset() const { return lightmapScaleOffset_; }
    void setLightmapScaleOffset(Vec4 v) { lightmapScaleOffset_ = v; }
    int realtimeLightmapIndex() const { return realtimeLightmapIndex_; }
    void setRealtimeLightmapIndex(int index) { realtimeLightmapIndex_ = index; }
    Vec4 realtimeLightmapScaleOffset() const { return realtimeLightmapScaleOffset_; }
    void setRealtimeLightmapScaleOffset(Vec4 v) { realtimeLightmapScaleOffset_ = v; }

    // Height data: a square grid of `heightmapResolution` x `heightmapResolution` heights in
    // [0, 1], row-major (index y x resolution + x).
    int heightmapResolution() const { return heightmapResolution_; }
    // Resizes the grid; the heights become 0.
    void setHeightmapResolution(int resolution);
    // The block of width x height heights whose first corner is (x, y); out-of-range parts are
    // refused with std::out_of_range.
    std::vector<float> GetHeights(int x, int y, int width, int height) const;
    void SetHeights(int x, int y, int width, int height, const std::vector<float>& heights);
    const std::vector<float>& heights() const { return heights_; }

    void Visit(FieldVisitor& v);

private:
    int heightmapResolution_ = 0;
    std::vector<float> heights_;
    int lightmapIndex_ = -1;
    Vec4 lightmapScaleOffset_{1.0f, 1.0f, 0.0f, 0.0f};
    int realtimeLightmapIndex_ = -1;
    Vec4 realtimeLightmapScaleOffset_{1.0f, 1.0f, 0.0f, 0.0f};
};

} // namespace engine
