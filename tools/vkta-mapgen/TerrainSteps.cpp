/*
 * Puts mountain models and water planes on a map's cells and reports what the engine still has to
 * finish. Both placing steps skip cells that already have theirs, so a second pass does not double
 * them. PendingWork changes nothing and answers with the first unfinished item it meets, or an
 * empty string.
 */
#include "TerrainSteps.h"

#include <stdexcept>

#include "engine/serial/Instantiate.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexGridEditInfo.h"
#include "hexmap/HexMap.h"
#include "terrain/HexGridShaderData.h"
#include "terrain/HexMeshChunk.h"
#include "terrain/HexTerrainChunk.h"
#include "terrain/HexWater.h"

namespace mapgen {

void PlaceMountains(Ostrel::HexMap& map) {
    for (const auto& ref : map.grids) {
        Ostrel::HexGrid* g = ref.get();
        const auto tile = g ? g->tile() : nullptr;
        if (tile && tile->isMountain() && !g->m_MountainModel) {
            map.CreateMountainModel(g);
        }
    }
}

void PlaceWater(Ostrel::HexMap& map, const std::shared_ptr<engine::ObjectTemplate>& waterPlane) {
    for (const auto& ref : map.grids) {
        Ostrel::HexGrid* g = ref.get();
        const auto tile = g ? g->tile() : nullptr;
        if (!tile || !tile->isWater || (g->editInfo && g->editInfo->water)) {
            continue;
        }
        // Checked only once a cell needs water, so a map without water cells may pass a null
        // template.
        if (!waterPlane) {
            throw std::runtime_error("\"battle-terrain\" has no \"WaterPlane\"");
        }
        if (!map.hexWaterLayer) {
            throw std::runtime_error("the map has no \"HexWaterLayer\"");
        }
        engine::SceneObject* o = engine::Instantiate(*waterPlane, map.hexWaterLayer.get(), false);
        o->setName("WaterPlane");
        auto* water = o->GetComponent<Ostrel::HexWater>();
        if (!water) {
            throw std::runtime_error("\"WaterPlane\" has no water component");
        }
        water->AddCell(g);
        // Created only when missing, so edit data already on the grid is kept.
        if (!g->editInfo) {
            g->editInfo = std::make_shared<Ostrel::HexGridEditInfo>(g);
        }
        // The skip test at the top of the loop looks for this pointer.
        g->editInfo->water = water;
    }
}

std::string PendingWork(Ostrel::HexMap& map) {
    for (const auto& c : map.chunks2) {
        if (c && c->enabled()) {
            return "terrain chunk " + c->sceneObject()->name() + " still has to rebuild";
        }
    }
    for (const auto& c : map.chunks) {
        auto* overlay = c ? dynamic_cast<Ostrel::HexMeshChunk*>(c->hexMeshChunk.get()) : nullptr;
        // An overlay is done only at step 4 with a mesh that has vertices; a missing or wrongly
        // typed one counts as pending too.
        if (c && (!overlay || overlay->step != 4 || !overlay->mesh || overlay->mesh->vertexCount() == 0)) {
            return "overlay chunk " + c->sceneObject()->name() + " has not rebuilt";
        }
    }
    auto* fog = dynamic_cast<Ostrel::HexGridShaderData*>(map.gridShaderData.get());
    // A map without this shader data has nothing to wait for here.
    if (fog && (fog->enabled() || fog->dirtyCount() != 0)) {
        return "the fog texture has not uploaded";
    }
    return {};
}

} // namespace mapgen
