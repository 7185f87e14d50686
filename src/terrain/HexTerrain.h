#pragma once
// The map's splat weights: four layer weights per texel over the whole map rectangle, summing to 1,
// and the control texture the terrain material reads them from (layer k in channel k). A loaded
// map brings its control texture; the weights exist only after Init, and only then can the map be
// repainted.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/serial/FieldVisitor.h"
#include "hexmap/HexTerrainBase.h"
#include "terrain/Alphamap.h"

namespace Ostrel {

class HexTerrain : public HexTerrainBase {
public:
    static constexpr int textureMax = 4;

    int32_t alphamapHeight = 256;
    int32_t alphamapWidth = 256;
    std::shared_ptr<engine::Texture2D> controlTex;
    std::vector<engine::Color> pixels;
    Alphamap alphamap;

    // Width = ceil(256 x ratio); every texel on layer 0.
    void Init(float ratio) override;
    bool hasWeights() const { return !alphamap.empty(); }
    // Throws std::out_of_range for a block outside the weights.
    Alphamap GetAlphamaps(int x, int y, int width, int height) const;
    // Writes the block and uploads the texture. Only the block can have changed since the last
    // upload, so only it is copied; code that writes `alphamap` directly calls FlushAlphamap.
    void SetAlphamaps(int x, int y, const Alphamap& map);
    // Copies the weights into the control texture and uploads it (only changed texels are written).
    void FlushAlphamap() override;

    void OnEnable() override;
    void Visit(engine::FieldVisitor& v);

private:
    void CheckBlock(int x, int y, int w, int h) const;
    void Flush(int x0, int y0, int w, int h);
    bool flushedOnce_ = false;
};

} // namespace Ostrel
