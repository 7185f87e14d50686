/*
 * Connects the map model to the drawn terrain: splat weights, material settings, water quality and
 * the border frame all take their values from the map's own fields here. UpdateTerrainSplat gives
 * tiles their splat ids, and RepainTile and RepainAll turn those ids into weights through
 * TilePainter, so the ids must be assigned before painting. The weights end up in the terrain's
 * control texture, which UpdateMaterial hands to a material along with the fog texture and
 * keywords. UpdateAllMaterial spreads that over cliff pieces, chunks and mountains, and
 * UpdateTheme builds on it.
 */
#include "terrain/TerrainHexMap.h"

#include <cmath>
#include <stdexcept>

#include "engine/assets/Shader.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/WaterSurface.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexGrid.h"
#include "terrain/CliffConfig.h"
#include "terrain/HexGridShaderData.h"
#include "terrain/HexTerrain.h"
#include "terrain/HexTerrainChunk.h"
#include "terrain/MountainConfig.h"
#include "terrain/MountainModel.h"
#include "terrain/TerrainAssets.h"
#include "terrain/TilePainter.h"

namespace Ostrel {

// Null when the slot is empty or holds an asset of another type. CreateRenderGrid tests for that
// before it touches a piece.
CliffConfig* TerrainHexMap::cliffTable() {
    return dynamic_cast<CliffConfig*>(cliffConfig().get());
}

MountainConfig* TerrainHexMap::mountainTable() {
    return dynamic_cast<MountainConfig*>(mountainConfig().get());
}

// ---------------------------------------------------------------------------------------------
// Splat painting

namespace {

// Throws for a missing terrain, one of another class, or one without weights, so the repaint
// methods can use the pointer unchecked.
HexTerrain* PaintableTerrain(HexTerrainBase* base) {
    auto* t = dynamic_cast<HexTerrain*>(base);
    if (!t || !t->hasWeights()) {
        throw std::runtime_error("HexMap: the map's splat weights were never made; it cannot be repainted");
    }
    return t;
}

} // namespace

void TerrainHexMap::RepainTile(HexGrid* grid) {
    if (!grid) {
        return;
    }
    HexTerrain* terrain = PaintableTerrain(hexTerrain.get());
    const auto tile = grid->tile();
    if (!tile) {
        return;
    }
    constexpr float twoCells = HexConfig::heightSize;
    // The brush edge is heightSize measured in texels, taken from the axis with more texels per
    // world unit. With a heightSize of 20, 1024 texels over 400 units give 51.2, floored to 51.
    int size = static_cast<int>(std::floor(std::max(static_cast<float>(terrain->alphamapWidth) * twoCells / worldWidth,
                                                    static_cast<float>(terrain->alphamapHeight) * twoCells / worldLength)));
    // An even size splits into two equal halves around the centre texel, so 51 becomes 52 and
    // TilePainter's odd-size remainder is 0.
    if (size % 2 != 0) {
        size += 1;
    }
    Brush brush;
    // The painter keeps only a pointer to this brush, so the brush has to outlive the Paint call
    // below.
    brush.Load(tile->blendMap, size);
    TilePainter painter(size, &brush, terrain, this);
    const engine::Vec3 c = grid->coord().WorldCoord();
    painter.Paint(c.x / worldWidth, c.z / worldLength, tile, grid);
}

void TerrainHexMap::RepainAll() {
    HexTerrain* terrain = PaintableTerrain(hexTerrain.get());
    // The default tile is looked up before any weight is written, so an unknown id throws and
    // leaves the painted map as it was.
    const auto tile = tileConfig ? tileConfig->TryGetTileByIndex(m_DefaultTile) : nullptr;
    if (!tile) {
        throw std::runtime_error("HexMap.RepainAll: the default tile " + std::to_string(m_DefaultTile) +
                                 " is not in the catalogue");
    }
    const int layer = TilePainter::Layer(tile->splatID);
    Alphamap all = terrain->GetAlphamaps(0, 0, terrain->alphamapWidth, terrain->alphamapHeight);
    for (int x = 0; x < all.width(); ++x) {
        for (int y = 0; y < all.height(); ++y) {
            for (int k = 0; k < Alphamap::kLayers; ++k) {
                // Full weight goes to one layer and zero to the others, so each texel sums to 1.
                // Texels that no cell's brush block covers keep this base.
                all.at(x, y, k) = k == layer ? 1.0f : 0.0f;
            }
        }
    }
    terrain->SetAlphamaps(0, 0, all);
    for (int row = 0; row < length; ++row) {
        for (int col = 0; col < width; ++col) {
            // Cells are stored row by row: with a width of 10, row 2 and column 3 is index 23. The
            // test below tolerates a grid list shorter than width times length.
            const size_t i = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col);
            if (i < grids.size()) {
                RepainTile(grids[i].get());
            }
        }
    }
    // RepainTile does not flush, so a single flush here serves all the cells painted above.
    terrain->FlushAlphamap();
}

// Numbers the splat styles in order of first appearance, and tiles with equal styles share an id:
// styles A, B, A give 0, 1, 0. Reordering the catalogue can therefore change ids, and weights
// painted with the earlier ids stay as they are until the cells are repainted.
void TerrainHexMap::UpdateTerrainSplat() {
    if (!tileConfig) {
        return;
    }
    std::vector<const SplatStyle*> seen;
    for (const auto& t : *tileConfig->tiles) {
        if (!t) {
            continue;
        }
        int id = -1;
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i]->Equals(t->splatStyle.get())) {
                id = static_cast<int>(i);
                break;
            }
        }
        if (id < 0) {
            id = static_cast<int>(seen.size());
            seen.push_back(t->splatStyle.get());
        }
        t->splatID = id;
    }
    if (const auto& theme = tileTheme()) {
        theme->Save();
    }
}

// ---------------------------------------------------------------------------------------------
// Materials, frame and water quality

void TerrainHexMap::UpdateMaterial(const std::shared_ptr<engine::Material>& m) {
    if (!m) {
        return;
    }
    using engine::Shader;
    if (tileConfig) {
        m->SetTexture("_Splat1", tileConfig->GetSplat(0));
        m->SetTexture("_Splat2", tileConfig->GetSplat(1));
        m->SetTexture("_Splat4", tileConfig->GetSplat(3));
    }
    // The keyword is switched on the material and in the global shader state together, and the
    // else branch clears both, so turning the grid off leaves neither behind.
    if (showGridFloat > 0.0f) {
        m->EnableKeyword("GRID_ON");
        Shader::EnableKeyword("GRID_ON");
    } else {
        m->DisableKeyword("GRID_ON");
        Shader::DisableKeyword("GRID_ON");
    }
    if (tileConfig) {
        m->SetTexture("_Cliff", tileConfig->cliffTexture);
    }
    auto* terrain = dynamic_cast<HexTerrain*>(hexTerrain.get());
    m->SetTexture("_Control", terrain ? terrain->controlTex : nullptr);
    auto* fog = dynamic_cast<HexGridShaderData*>(gridShaderData.get());
    m->SetTexture("_HexFogTex", fog ? fog->fogTexture : nullptr);
    m->SetVector("_PaddingLB", engine::Vec4(HexConfig::padding, HexConfig::padding, worldWidth, worldLength));
    const float px = fog ? fog->fogPaddingX : 0.0f;
    const float pz = fog ? fog->fogPaddingZ : 0.0f;
    // The last two components are the hex size with padding on both sides: a hexWidth of 100 with
    // a padding of 4 gives 108. Without fog data the padding is 0 and the plain size remains.
    m->SetVector("_FogPadding", engine::Vec4(px, pz, hexWidth + 2.0f * px, hexLength + 2.0f * pz));
    if (engine::QualitySettings::GetQualityLevel() > 1) {
        m->EnableKeyword("ADVANCE_BLEND");
        Shader::EnableKeyword("ADVANCE_BLEND");
    } else {
        m->DisableKeyword("ADVANCE_BLEND");
        Shader::DisableKeyword("ADVANCE_BLEND");
    }
}

void TerrainHexMap::UpdateAllMaterial() {
    if (cliffMeshs) {
        std::shared_ptr<engine::Material> shared;
        for (const auto& [key, piece] : *cliffMeshs) {
            engine::SceneObject* o = piece ? piece->gameObject.get() : nullptr;
            auto* r = o ? o->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
            if (!r) {
                continue;
            }
            // The copy is made when the first piece with a renderer turns up, and later pieces
            // reuse it. It takes the place of the separate clones that CreateCliffMode gives new
            // pieces.
            if (!shared) {
                shared = TerrainAssets::CopyMaterial("HexTerrain");
            }
            r->setSharedMaterial(shared);
            shared->SetTexture("_ModelTex", tileConfig ? tileConfig->coastTexture : nullptr);
            UpdateMaterial(shared);
        }
    }
    for (const auto& ref : chunks2) {
        if (auto* c = dynamic_cast<HexTerrainChunk*>(ref.get())) {
            c->RefreshMaterial();
        }
    }
    if (mountainMeshs) {
        for (const auto& ref : *mountainMeshs) {
            if (auto* m = dynamic_cast<MountainModel*>(ref.get())) {
                m->RefreshMaterial();
            }
        }
    }
}

void TerrainHexMap::UpdateTheme() {
    UpdateAllMaterial();
    if (!tileConfig) {
        return;
    }
    for (const auto& ref : grids) {
        HexGrid* g = ref.get();
        if (!g) {
            continue;
        }
        // A cell whose id the catalogue lacks keeps it; the setter would refuse it midway.
        if (const auto t = tileConfig->TryGetTileByIndex(g->m_TileID)) {
            // Setting the tile again under the same id swaps the cell over to the tile object the
            // current catalogue holds for that id.
            g->setTile(t);
        }
    }
}

void TerrainHexMap::SetQuality(int quality) {
    // Only 0 and 1 pass through unchanged; anything else, negative values included, becomes 2.
    const int q = quality == 0 ? 0 : (quality == 1 ? 1 : 2);
    engine::Engine* e = engine::Engine::Current();
    if (!e) {
        return;
    }
    for (engine::WaterSurface* w : e->FindObjectsOfType<engine::WaterSurface>(true)) {
        w->setQuality(q);
    }
}

void TerrainHexMap::UpdateFrame(engine::Transform* f) {
    if (!f) {
        return;
    }
    // Matches direct children by exact name. The lookups below finish before the first change, so
    // a missing child throws with the frame still untouched.
    const auto child = [&](const char* name) {
        for (engine::Transform* c : f->children()) {
            if (c->sceneObject() && c->sceneObject()->name() == name) {
                return c;
            }
        }
        throw std::runtime_error(std::string("HexMap.UpdateFrame: the frame has no child \"") + name + "\"");
    };
    const auto strip = [&](engine::Transform* t, float len) {
        const engine::Vec3 s = t->localScale();
        // A strip is 60 units long at scale 1. A length of 150 gives scale 2.5, and the texture
        // repeats floor(2.5) = 2 times, so only whole repeats are shown.
        t->setLocalScale(engine::Vec3(s.x, s.y, len / 60.0f));
        engine::MeshRenderer* r =
            t->childCount() > 0 ? t->GetChild(0)->GetComponent<engine::MeshRenderer>() : nullptr;
        if (!r) {
            throw std::runtime_error("HexMap.UpdateFrame: the frame strip \"" + t->sceneObject()->name() +
                                     "\" has no renderer on its first child");
        }
        if (const auto m = r->sharedMaterial()) {
            m->SetTextureScale("_MainTex", engine::Vec2(std::floor(len / 60.0f), 1.0f));
        }
    };
    engine::Transform* l = child("L");
    engine::Transform* r = child("R");
    engine::Transform* t = child("T");
    engine::Transform* b = child("B");
    engine::Transform* lt = child("LT");
    engine::Transform* rt = child("RT");
    engine::Transform* rb = child("RB");
    strip(l, worldLength);
    strip(r, worldLength);
    strip(t, worldWidth);
    strip(b, worldWidth);
    // A null pointer leaves that coordinate alone. L and B are not moved at all, since they lie on
    // the zero edges; the others shift to the far edges.
    const auto setLocal = [](engine::Transform* x, const float* px, const float* pz) {
        engine::Vec3 p = x->localPosition();
        if (px) {
            p.x = *px;
        }
        if (pz) {
            p.z = *pz;
        }
        x->setLocalPosition(p);
    };
    setLocal(lt, nullptr, &worldLength);
    setLocal(t, nullptr, &worldLength);
    setLocal(rt, &worldWidth, &worldLength);
    setLocal(rb, &worldWidth, nullptr);
    setLocal(r, &worldWidth, nullptr);
}

// Maps the world rectangle from the origin to (worldWidth, worldLength) onto 0..1 without
// clamping: x = 150 in a width of 600 gives 0.25, and a point past the edge gives more than 1.
engine::Vec2 TerrainHexMap::ToUV(engine::Vec3 v) const {
    return engine::Vec2(v.x / worldWidth, v.z / worldLength);
}

} // namespace Ostrel
