/*
 * Keeps a colour array for the fog of the whole map and copies its changed texels into a texture.
 * Initialize has to run first, as it sets the size that the cell lookup and the upload rely on.
 * RefreshCanPass writes red at once, while RefreshVisibility only queues the cell; LateUpdate
 * paints the queue into alpha and then uploads. The component switches itself off in LateUpdate,
 * and a refresh switches it on again.
 */
#include "terrain/HexGridShaderData.h"

#include <string>

#include "engine/core/Log.h"
#include "hexmap/HexMap.h"

namespace Ostrel {

void HexGridShaderData::Initialize(int x, int z, HexMap* map) {
    const int fowState = map ? map->defaultFowState : 0;
    engine::Log::Warning("HexGridShaderData Initialize:" + std::to_string(fowState));
    fogPaddingX = 8.660254f;
    fogPaddingZ = 7.320507f;
    dirtyMade_ = true;
    dirtyGrids_.clear();
    dirtyIndex_.clear();
    // These limits are the size formulas below solved for x and z, so the multiplication cannot
    // overflow or exceed kMaxSize.
    if (x < 0 || z < 0 || x > (engine::Texture2D::kMaxSize - 3) / 2 || z > (engine::Texture2D::kMaxSize - 2) / 2) {
        throw std::out_of_range("HexGridShaderData.Initialize: map size " + std::to_string(x) + " x " +
                                std::to_string(z) + " out of range");
    }
    // Two texels per cell, one of border on both sides and one more for the shift of odd rows: 10
    // cells need 23 texels across, and 10 rows need 22.
    texWidth_ = fogDetail * x + 3;
    texHeight_ = fogDetail * z + 2;
    if (fogTexture) {
        fogTexture->Resize(texWidth_, texHeight_);
    } else {
        fogTexture = std::make_shared<engine::Texture2D>(texWidth_, texHeight_, engine::TextureFormat::RGBA32, false);
        fogTexture->setFilterMode(engine::FilterMode::Bilinear);
        fogTexture->setWrapMode(engine::TextureWrapMode::Clamp);
    }
    const float a = fowState != 0 ? 1.0f : 0.0f;
    const size_t n = static_cast<size_t>(texWidth_) * static_cast<size_t>(texHeight_);
    fogTextureData.assign(n, engine::Color(0.0f, 0.0f, 0.0f, a));
    // Every texel starts as changed, so the first upload overwrites whatever a new or resized
    // texture holds.
    changed_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        changed_[i] = i;
    }
    changedMark_.assign(n, 1);
    setEnabled(true);
}

// Channel 0 is red, any other value alpha. Column 3, row 5 starts at x = 6 + 1 + 1 = 8 and y = 11,
// and so covers texels 8-9 by 11-12.
bool HexGridShaderData::WriteCell(HexGrid* grid, int channel, float value) {
    const engine::Vec2 o = grid->coord().OffsetCoord();
    const int c = static_cast<int>(o.x);
    const int r = static_cast<int>(o.y);
    const int x0 = fogDetail * c + (r & 1) + 1;
    const int y0 = fogDetail * r + 1;
    if (c < 0 || r < 0 || x0 + 1 >= texWidth_ || y0 + 1 >= texHeight_ ||
        fogTextureData.size() != static_cast<size_t>(texWidth_) * static_cast<size_t>(texHeight_)) {
        engine::Log::Warning("HexGridShaderData: cell " + grid->coord().ToString() +
                             " lies outside the fog texture; the map needs Initialize for its size");
        return false;
    }
    for (int y = y0; y < y0 + 2; ++y) {
        for (int x = x0; x < x0 + 2; ++x) {
            const size_t i = static_cast<size_t>(x) + static_cast<size_t>(texWidth_) * static_cast<size_t>(y);
            engine::Color& px = fogTextureData[i];
            float& ch = channel == 0 ? px.r : px.a;
            // Equal values cost no upload, and the mark keeps a texel from entering changed_
            // twice.
            if (ch != value) {
                ch = value;
                if (!changedMark_[i]) {
                    changedMark_[i] = 1;
                    changed_.push_back(i);
                }
            }
        }
    }
    return true;
}

void HexGridShaderData::RefreshCanPass(HexGrid* grid) {
    if (!grid) {
        return;
    }
    // A cell without a tile counts as impassable.
    const auto t = grid->tile();
    WriteCell(grid, 0, t && t->canPass ? 1.0f : 0.0f);
    setEnabled(true);
}

void HexGridShaderData::RefreshVisibility(HexGrid* grid) {
    if (!grid) {
        return;
    }
    // The set of addresses answers whether a cell is already queued, while the vector keeps the
    // order of the requests.
    if (dirtyIndex_.insert(grid).second) {
        dirtyGrids_.emplace_back(grid);
    }
    setEnabled(true);
}

// Does not enable the component: called directly, its texels wait in changed_ for the next
// LateUpdate that runs.
void HexGridShaderData::PaintFogSimple(HexGrid* grid) {
    if (grid) {
        WriteCell(grid, 3, grid->FowState() == FogState::Insight ? 1.0f : 0.0f);
    }
}

void HexGridShaderData::LateUpdate() {
    setEnabled(false);
    if (!dirtyMade_) {
        return;
    }
    for (const auto& g : dirtyGrids_) {
        PaintFogSimple(g.get());
    }
    dirtyGrids_.clear();
    dirtyIndex_.clear();
    // Leaves changed_ and its marks as they are, so the pending texels are not lost.
    if (!fogTexture) {
        return;
    }
    for (size_t i : changed_) {
        const int x = static_cast<int>(i % static_cast<size_t>(texWidth_));
        const int y = static_cast<int>(i / static_cast<size_t>(texWidth_));
        fogTexture->SetPixel(x, y, fogTextureData[i]);
        changedMark_[i] = 0;
    }
    changed_.clear();
    fogTexture->Apply(false);
}

} // namespace Ostrel
