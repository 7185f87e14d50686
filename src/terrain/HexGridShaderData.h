#pragma once
// The fog texture: 2 x 2 texels per cell over the whole map, one texel of border, odd rows one texel
// to the right. Red marks a passable cell, alpha a cell in sight. Repaints work on the pixel array;
// the texture is uploaded once, late in a frame in which something changed. Stores nothing: a
// loaded map makes it anew.
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexGridShaderDataBase.h"

namespace Ostrel {

class HexGridShaderData : public HexGridShaderDataBase {
public:
    static constexpr int padding = 1;
    static constexpr int fogDetail = 2;

    float fogPaddingX = 0.0f;
    float fogPaddingZ = 0.0f;
    std::shared_ptr<engine::Texture2D> fogTexture;
    std::vector<engine::Color> fogTextureData;

    void Initialize(int x, int z, HexMap* map) override;
    void RefreshCanPass(HexGrid* grid) override;
    void RefreshVisibility(HexGrid* grid) override;
    void PaintFogSimple(HexGrid* grid);

    void LateUpdate() override;

    // The cells waiting for their sight to be repainted (each once).
    size_t dirtyCount() const { return dirtyGrids_.size(); }

private:
    // Sets channel `channel` of the cell's four texels; false (after a warning) outside the texture.
    bool WriteCell(HexGrid* grid, int channel, float value);

    int texWidth_ = 0;
    int texHeight_ = 0;
    bool dirtyMade_ = false;
    std::vector<engine::Ref<HexGrid>> dirtyGrids_;
    std::unordered_set<const void*> dirtyIndex_;
    // Texels changed since the last upload; only those are written into the texture.
    std::vector<size_t> changed_;
    std::vector<uint8_t> changedMark_;
};

} // namespace Ostrel
