#pragma once
// The map component on the root "HexMap" of a loaded map: the cells in an array indexed
// row x width + column, the 4 x 4 chunks, the tile catalogue, the scenario lists, the loading of a
// map template under a parent, look-ups by coordinate, cell operations and ground heights.
//
// The members the terrain, overlay, cliff, mountain and board display code provide (materials,
// splat painting, the frame, cliff rebuilds) are virtual and do nothing here; that code derives
// from this class and registers its map under the same type name.
//
// Script-visible members take and return plain values, handles and std::function callbacks, so a
// binding can expose them as they are. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/SerializableDictionary.h"
#include "common/SerializableHashSet.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/render/Camera.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/web/WebRequest.h"
#include "hexmap/AIInfo.h"
#include "hexmap/BuildingProperty.h"
#include "hexmap/HexCameraBase.h"
#include "hexmap/HexCoord.h"
#include "hexmap/HexGridShaderDataBase.h"
#include "hexmap/HexMapConfigBase.h"
#include "hexmap/HexTerrainBase.h"
#include "hexmap/ListRef.h"
#include "hexmap/MapPoint.h"
#include "hexmap/MapPosGroup.h"
#include "hexmap/MapProperty.h"
#include "hexmap/MapZone.h"
#include "hexmap/MountainModelBase.h"
#include "hexmap/RefIdentity.h"
#include "hexmap/RenderHexMesh.h"
#include "hexmap/TileConfig.h"
#include "hexmap/TileTheme.h"
#include "hexmap/UnitProperty.h"
#include "hexmap/VictoryOrDefeatTeamCondition.h"

namespace Ostrel {

class HexGrid;
class HexGridChunk;
class HexTerrainChunkBase;

class HexMap : public engine::Behaviour {
public:
    // The placed cliff pieces by piece key, and the placed mountain models.
    class DictionaryCliffMesh : public SerializableDictionary<HexCoord, std::shared_ptr<RenderHexMesh>> {};
    class HashSetMountain
        : public SerializableHashSet<engine::Ref<MountainModelBase>, RefIdentityHash, RefIdentityEqual> {};

    using ProgressCallback = std::function<void(int, const std::string&)>;
    using BoolCallback = std::function<void(bool)>;

    std::string typeName() const override { return "Ostrel.HexMap"; }

    // --- Fields ---
    std::string m_MapName;
    std::shared_ptr<TileConfig> tileConfig;
    // The list of catalogues, shared by every map; held only while a map sets itself up.
    static std::shared_ptr<TileTheme>& tileTheme();
    int32_t width = 0;
    int32_t length = 0;
    engine::Ref<HexTerrainBase> hexTerrain;
    int32_t defaultFowState = 0;
    int32_t conditionTemplate = 0;
    int32_t m_DefaultTile = -1;
    int32_t theme = 0;
    float showGridFloat = 1.0f;
    std::vector<engine::Ref<HexGridChunk>> chunks;
    std::vector<engine::Ref<HexTerrainChunkBase>> chunks2;
    std::vector<engine::Ref<HexGrid>> grids;
    float worldWidth = 0.0f;
    float worldLength = 0.0f;
    float hexWidth = 0.0f;
    float hexLength = 0.0f;
    std::string version = "0.2";
    engine::Ref<engine::Transform> hexCoordLayer;
    engine::Ref<engine::Transform> hexMeshLayer;
    engine::Ref<engine::Transform> hexWaterLayer;
    engine::Ref<engine::Transform> hexObjectLayer;
    engine::Ref<engine::Transform> hexDecorLayer;
    engine::Ref<HexMapConfigBase> config;
    engine::Ref<engine::Transform> hexGrids;
    engine::Ref<engine::Transform> hexChunks;
    engine::Ref<engine::Transform> hexTerrainChunks;
    engine::Ref<engine::Transform> frame;
    // The template of one terrain chunk (its root carries the terrain chunk component).
    std::shared_ptr<engine::ObjectTemplate> hexTerrainChunkPrefab;
    engine::Ref<HexCameraBase> hexCamera;
    engine::Ref<HexGridShaderDataBase> gridShaderData;
    engine::Ref<engine::Camera> minimapCamera;
    // The cliff piece table and the mountain model table: the assets "Ostrel.CliffConfig" and
    // "Ostrel.MountainConfig" of the bundle "config", loaded when the first map is made.
    static std::shared_ptr<engine::Asset>& cliffConfig();
    static std::shared_ptr<engine::Asset>& mountainConfig();
    ListRef<std::shared_ptr<MapZone>> zones = NewList<std::shared_ptr<MapZone>>();
    ListRef<std::shared_ptr<MapPoint>> points = NewList<std::shared_ptr<MapPoint>>();
    ListRef<std::shared_ptr<MapPosGroup>> positions = NewList<std::shared_ptr<MapPosGroup>>();
    ListRef<std::shared_ptr<AIInfo>> aiInfoList = NewList<std::shared_ptr<AIInfo>>();
    ListRef<std::shared_ptr<VictoryOrDefeatTeamCondition>> teamConditionList =
        NewList<std::shared_ptr<VictoryOrDefeatTeamCondition>>();
    std::unordered_map<int, engine::Ref<engine::SceneObject>> lines;
    int32_t lineIndex = 0;
    std::shared_ptr<engine::Texture2D> minimapTexture;
    std::shared_ptr<DictionaryCliffMesh> cliffMeshs;
    std::shared_ptr<HashSetMountain> mountainMeshs;
    ProgressCallback onLoadProgress;
    BoolCallback onLoadComplete;
    // The map upload endpoint; new maps take DefaultUrl().
    std::string url = DefaultUrl();
    static std::string& DefaultUrl();

    // --- Properties ---
    const std::string& mapName() const { return m_MapName; }
    void setMapName(std::string name) { m_MapName = std::move(name); }
    int32_t defaultTile() const { return m_DefaultTile; }
    // A change repaints the whole terrain.
    void setDefaultTile(int32_t tile);
    HexGridShaderDataBase* GridShaderData() const { return gridShaderData.get(); }
    // Whether the creation set-up ran to its end; a map whose set-up raised is not usable.
    bool setUpDone() const { return setUpDone_; }

    // --- Loading ---
    // Places the map `name` under `parent` (or reuses the parent's first child "HexMap"), then runs
    // the load task on it. Throws, before any callback, when the bundle has no template
    // name + "_scene". A map whose set-up fails is destroyed at once and reported with
    // onLoadMapOk(false); no load task runs for it then.
    static void LoadMapAsync(const std::string& name, engine::Transform* parent, BoolCallback onLoadComplete,
                             ProgressCallback onLoadProgress, BoolCallback onLoadMapOk);
    // The map's preview image, as a sprite centred on its pivot. Throws without a "_preview" texture.
    static std::shared_ptr<engine::Sprite> LoadMiniMapSprite(const std::string& mapName);
    // The load task: minimap texture (15), model preloads (35), done (95), then onLoadComplete(true),
    // each step at the end of a frame.
    engine::Task LoadMapCo(std::string name);
    void UpdateProgress(int perc, const std::string& desc);

    // --- Upload ---
    // Posts `content` to `url` as the form file "file" named `name` ("text/plain"). `callback` (may be
    // empty) learns whether the post succeeded; it is released once called, and never called when
    // the map is destroyed first. Several uploads may run at once.
    void Upload(const std::string& name, const std::string& content, BoolCallback callback);
    void Request(const std::string& fileName, const std::vector<uint8_t>& bytes, BoolCallback callback);
    // Waits for the posted request, logs "error:" + its error text when it failed, reports to the
    // callback, then logs the reply.
    engine::Task PostData(std::shared_ptr<engine::web::WebRequest> request, BoolCallback callback);

    // --- Set-up ---
    void Init();
    void LoadTileConfig();
    // Finds the layer children; throws without "MinimapCamera", "HexMapConfig" or "HexCamera".
    void InitLayer();
    void ReSetBound();
    void InitSize();
    void UpdateMiniCamera();
    // Builds cells, chunks and terrain chunks for a map of width x length; both must be multiples
    // of 4 (std::invalid_argument otherwise).
    void InitMap();
    void NewMap(const MapProperty& /*property*/) {}
    void SaveMap() {}
    void ReGenGrid() {}
    void UpdateEditorDisplay() {}

    // --- Look-ups (null outside the map) ---
    HexGrid* GetGrid(int q, int r) const;
    HexGrid* GetGrid(engine::Vec3 position) const;
    HexGrid* GetGrid(const HexCoord& coord) const;
    HexGrid* GetGridFromOffsetCoord(engine::Vec2 position) const;
    // The cell under the pointer, through the board camera; null over the UI or when nothing is hit.
    HexGrid* GetRaycastGrid() const;

    // --- Heights and positions ---
    float GetHeight(float x, float z) const;
    // Throws std::out_of_range when no cell is at (q, r).
    float GetHeightByGrid(int q, int r) const;
    // Throws std::out_of_range outside the map.
    engine::Vec3 PositionAtGrid(int x, int z) const;

    // --- Cell operations (nothing happens without a cell) ---
    void SetGridColor(int x, int z, engine::Color c);
    void SetHighlightGrid(int x, int z);
    void CancelHighlightGrid(int x, int z);
    void SetFowState(int x, int z, int fowState);
    void OnUnitEnterCell(int q, int r);
    void OnUnitLeaveCell(int q, int r);

    // --- Paths ---
    // Draws a smoothed path on the ground through the world points of `path` and returns its id
    // (0 for an empty array, which draws nothing). The last point is pushed 3 further along the
    // final direction, in the caller's array. Throws, leaving the array as it was and taking no
    // id, when the bundle "prefabs-path" gives no "Path" with its three line renderers.
    int32_t ShowPath(std::vector<engine::Vec3>& path);
    // Removes the path at the end of the frame; an unknown id does nothing.
    void HidePath(int32_t id);

    // --- Queries ---
    std::vector<std::shared_ptr<BuildingProperty>> FindAllBuilding() const;
    std::vector<std::shared_ptr<UnitProperty>> FindAllArmy() const;
    int GetNewObjectID() const;

    // --- Display switches ---
    void ShowGrid(bool b);
    void ShowDecor(bool b);
    void ShowBuilding(bool b);
    void ShowUnit(bool b);
    // Puts every descendant with a mesh renderer on the named layer (std::invalid_argument for an
    // unknown name).
    static void ChangeLayersRecursively(engine::Transform* trans, const std::string& name);

    // --- Provided by the terrain, material and cliff code; nothing here ---
    virtual void UpdateAllMaterial() {}
    virtual void UpdateFrame(engine::Transform* /*frame*/) {}
    virtual void RepainAll() {}
    virtual void CreateRenderGrid(HexGrid* /*grid*/,
                                  const std::vector<engine::Ref<HexTerrainChunkBase>>& /*chunks*/) {}
    virtual void RepainTile(HexGrid* /*grid*/) {}
    virtual void UpdateTerrainSplat() {}
    virtual void UpdateMaterial(const std::shared_ptr<engine::Material>& /*m*/) {}
    virtual void UpdateTheme() {}
    virtual void SetQuality(int /*quality*/) {}
    virtual void CreateMountainModel(HexGrid* /*grid*/) {}

    // --- Placed mountain models ---
    void AddMountain(MountainModelBase* m);
    void RemoveMountain(MountainModelBase* m);

    // One boundary vertex of a normal weld: its mesh component, index, world position and normal.
    struct VertexInfo {
        engine::Ref<engine::MeshFilter> meshf;
        int32_t vindex = 0;
        engine::Vec3 pos;
        engine::Vec3 normal;
    };
    // Each coordinate difference at most `precision` in absolute value.
    static bool AlmostEqual(engine::Vec3 v1, engine::Vec3 v2, float precision);

    // Registers the map's stand-in types for the children a map template names (rig, fog texture,
    // material settings, terrain, terrain and overlay chunks) where no real type is registered yet.
    static void RegisterTypes();

    void Awake() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v);

private:
    int IndexOf(int column, int row) const;
    bool setUpDone_ = false;
};

} // namespace Ostrel
