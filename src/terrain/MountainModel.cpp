/*
 * Tracks the cells under a mountain model and keeps its material in line with the map. Init must
 * come first, since it sets the map that RefreshMaterial and Destroy work with. `count` is not
 * derived from the set: adding a cell leaves it alone, and losing one resets it.
 */
#include "terrain/MountainModel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "hexmap/HexGrid.h"
#include "terrain/TerrainAssets.h"

namespace Ostrel {

void MountainModel::Init(HexMap* m) {
    grids.Clear();
    map = m;
    // Needs `map` set above; without a map it returns at once.
    RefreshMaterial();
    setEnabled(false);
}

void MountainModel::AddGrid(HexGrid* grid) {
    if (!grid) {
        return;
    }
    engine::Log::Info("AddGrid:" + grid->coord().ToString());
    grids.Add(engine::Ref<HexGrid>(grid));
}

void MountainModel::RemoveGrid(HexGrid* grid) {
    if (!grid) {
        return;
    }
    engine::Log::Info("RemoveGrid:" + grid->coord().ToString());
    grids.Remove(engine::Ref<HexGrid>(grid));
    if (grids.Count() == 0) {
        // The model's object is gone after this, so nothing may touch its members.
        Destroy();
    } else {
        setEnabled(true);
        count = 0;
    }
}

void MountainModel::Destroy() {
    // Leaves the map's set while the object still exists.
    if (HexMap* m = map.get()) {
        m->RemoveMountain(this);
    }
    if (engine::SceneObject* o = sceneObject()) {
        engine::Engine::DestroyImmediate(o);
    }
}

void MountainModel::RefreshMaterial() {
    HexMap* m = map.get();
    if (!m) {
        return;
    }
    if (!terrainMaterial) {
        terrainMaterial = TerrainAssets::CopyMaterial("HexTerrain2");
        auto* r = GetComponent<engine::MeshRenderer>();
        if (!r) {
            throw std::runtime_error("MountainModel.RefreshMaterial: the model has no mesh renderer");
        }
        r->setSharedMaterial(terrainMaterial);
    }
    // Without a tile catalogue the material keeps the texture it had.
    if (m->tileConfig) {
        terrainMaterial->SetTexture("_ModelTex", m->tileConfig->mountainTexture);
    }
    m->UpdateMaterial(terrainMaterial);
}

// The material is not stored; RefreshMaterial makes a new copy.
void MountainModel::Visit(engine::FieldVisitor& v) {
    v.Field("grids", grids);
    v.Field("count", count);
    v.Field("map", map);
}

} // namespace Ostrel
