#pragma once
// One cell of a battle map: a component on the cell's object "grid_<column>_<row>". It knows its
// coordinate, terrain tile, elevation, fog state, overlay colour and highlight, the unit and the
// building on it with their display objects, its decoration and its six neighbours.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/math/Math.h"
#include "engine/serial/FieldVisitor.h"
#include "hexmap/BuildingProperty.h"
#include "hexmap/DecorProperty.h"
#include "hexmap/FogState.h"
#include "hexmap/HexCoord.h"
#include "hexmap/HexCorner.h"
#include "hexmap/HexDir.h"
#include "hexmap/HexGridChunk.h"
#include "hexmap/HexGridEditInfo.h"
#include "hexmap/HexTerrainChunkBase.h"
#include "hexmap/MountainModelBase.h"
#include "hexmap/ObjectModel.h"
#include "hexmap/Tile.h"
#include "hexmap/UnitProperty.h"

namespace Ostrel {

class HexMap;

class HexGrid : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.HexGrid"; }

    // --- Fields (stored with the map's object template) ---
    int32_t m_TileID = 0;
    engine::Ref<engine::SceneObject> decor;
    std::shared_ptr<DecorProperty> decorProperty;
    int32_t tileStyle = 0;
    HexCoord m_Coord;
    engine::Color m_Color;
    bool m_Highlight = false;
    engine::TaskHandle heightlightCO;
    engine::Color startColor;
    engine::Color highlightFinalColor;
    FogState fowState = FogState::UnExplored;
    int32_t m_Elevation = 0;
    std::shared_ptr<UnitProperty> unit;
    std::shared_ptr<BuildingProperty> buildProperty;
    engine::Ref<ObjectModel> buildingModel;
    engine::Ref<ObjectModel> unitModel;
    // Indexed by HexDir; an empty entry where the map ends.
    std::vector<engine::Ref<HexGrid>> neighbors;
    engine::Ref<HexGridChunk> m_Chunk;
    engine::Ref<HexTerrainChunkBase> chunk2;
    engine::Ref<HexMap> map;
    engine::Ref<MountainModelBase> m_MountainModel;
    // Made by Init; the overlay and water code find their per-cell objects here.
    std::shared_ptr<HexGridEditInfo> editInfo;

    // --- Properties ---
    // The first tile of the map's catalogue with this cell's id; null when none matches.
    std::shared_ptr<Tile> tile() const;
    // Stores the tile's id; a null tile throws.
    void setTile(const std::shared_ptr<Tile>& t);
    // The cell's own coordinate.
    HexCoord& coord() { return m_Coord; }
    const HexCoord& coord() const { return m_Coord; }
    HexGridChunk* chunk() const { return m_Chunk.get(); }
    void setChunk(HexGridChunk* c) { m_Chunk = c; }
    int32_t elevation() const { return m_Elevation; }
    // Stores the level, rebuilds the terrain chunks of the cell and its neighbours, then the cliffs.
    void setElevation(int32_t level);
    engine::Color Color() const { return m_Color; }
    void setColor(engine::Color c);
    // True starts the pulse from the current colour; false stops it where it is.
    void setHighlight(bool b);
    FogState FowState() const { return fowState; }
    // Acts only on a change.
    void setFowState(FogState v);
    MountainModelBase* mountainModel() const { return m_MountainModel.get(); }
    void setMountainModel(MountainModelBase* m);

    // --- Operations ---
    void Init(const HexCoord& c, int32_t t, HexMap* m);
    float GetHeight() const;
    engine::Vec3 TransformPoint(engine::Vec3 p) const;
    engine::Rect Rect() const;
    // Stores the state and repaints the decoration and the building for it, every time.
    void SetFowState(FogState v);
    void SetBuilding(std::shared_ptr<BuildingProperty> b) { buildProperty = std::move(b); }
    void SetUnit(std::shared_ptr<UnitProperty> p) { unit = std::move(p); }
    // Throws when the cell's tile is not in the catalogue.
    bool CanPass() const;
    bool IsHighLand() const { return m_Elevation > 0; }
    // Links both ways. A null cell throws std::invalid_argument, a direction outside the array
    // std::out_of_range.
    void SetNeighbor(HexDir direction, HexGrid* grid);
    HexGrid* GetNeighbor(HexDir direction) const;
    // Throws when the neighbour's tile is not in the catalogue.
    bool IsMountain(HexDir dir) const;
    bool IsCliff(HexDir dir) const;
    // On the outer ring of the map (needs the map).
    bool isEdge() const;
    // This cell and every existing neighbour, each once, in direction order.
    std::vector<engine::Ref<HexGrid>> GetAffectGrids();
    // Adds this cell's chunk and its neighbours' chunks to `chunks`, each once.
    void AddAffectChunks(std::vector<engine::Ref<HexGridChunk>>& chunks) const;
    void OnUnitEnter();
    void OnUnitLeave();
    // Make the transparent-shader children of `go` see-through (alpha 0.4) or opaque again.
    static void Hide(engine::SceneObject* go);
    static void Show(engine::SceneObject* go);
    // Whether the corner is shared with mountains (or cliffs) on at least two sides; accumulates the
    // direction away from them into `offset`, normalised when the answer is true.
    bool IsMountainCorner(HexCorner corn, engine::Vec3& offset) const;
    bool IsCliffCorner(HexCorner corn, engine::Vec3& offset) const;
    void UpdateEditorDisplay() {}
    void CreateUnit() {}
    void RefreshChunk() {}

    void Visit(engine::FieldVisitor& v);

private:
    engine::Task Pulse();
    HexGrid* Neighbor(HexDir d) const;
};

} // namespace Ostrel
