// "Valley", built by the tool, packed with the kit and loaded while playing, the way the client
// loads it: an elevation edit places the pieces the "config" bundle's table names, and a long run
// of edits leaves no mesh or texture behind.
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <unordered_set>

#include "MapBuilder.h"
#include "MapDescription.h"
#include "PackedBundles.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture2D.h"
#include "engine/serial/ComponentTypes.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexMap.h"
#include "hexmap/MapAssetLoader.h"
#include "hexmap/TileConfig.h"
#include "mapgen_fixture.h"
#include "support/AssetRefVisitor.h"
#include "terrain/CliffConfig.h"
#include "terrain/HexTerrainChunk.h"
#include "terrain/TerrainHexMap.h"
#include "terrain/cliff_records.h"

namespace {

using namespace mgtest;
using engine::SceneObject;

// Every mesh and texture the stored fields of a tree's components hold, materials' textures
// included: what a map keeps alive.
class AssetCensus final : public vtest::AssetRefVisitor {
public:
    std::set<const engine::Object*> meshes, textures;
    std::vector<std::weak_ptr<engine::Object>> held;

    void Take(SceneObject* root) {
        std::vector<engine::Transform*> todo{root->transform()};
        while (!todo.empty()) {
            engine::Transform* t = todo.back();
            todo.pop_back();
            for (const auto& c : t->sceneObject()->components()) {
                if (const engine::ComponentType* type = engine::ComponentTypes::Find(*c)) {
                    engine::ComponentTypes::VisitComponent(*type, *c, *this);
                }
            }
            for (engine::Transform* child : t->children()) {
                todo.push_back(child);
            }
        }
    }

    void AssetRef(const char*, std::shared_ptr<engine::Object>& v, const std::type_info&) override { Count(v); }

private:
    void Count(const std::shared_ptr<engine::Object>& o) {
        if (!o || !o->alive()) {
            return;
        }
        if (auto* m = dynamic_cast<engine::Material*>(o.get())) {
            for (const std::string& prop : m->GetTexturePropertyNames()) {
                Count(m->GetTexture(prop));
            }
            return;
        }
        const bool mesh = dynamic_cast<engine::Mesh*>(o.get()) != nullptr;
        if (!mesh && !dynamic_cast<engine::Texture*>(o.get())) {
            return;
        }
        if ((mesh ? meshes : textures).insert(o.get()).second) {
            held.push_back(o);
        }
    }
};

class ValleyTest : public MapgenTest {
protected:
    static void SetUpTestSuite() { folder_ = new vtest::TempDir(); }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        MapgenTest::SetUp();
        // Built and packed once for the suite: the build is the slow part.
        const std::string all = folder_->file("all");
        if (!fs::exists(all)) {
            const std::string packedKit = PackedKit(folder_->file("k"));
            const auto valley = mapgen::ReadDescriptionFile(std::string(VKTA_MAPS_DIR) + "/Valley.json");
            std::ostringstream err;
            ASSERT_EQ(mapgen::BuildMap(valley, folder_->file("map"), packedKit, err), 0) << err.str();
            fs::copy(folder_->file("map/map-valley"), folder_->file("k/src/map-valley"), fs::copy_options::recursive);
            Pack(folder_->file("k/src"), all);
        }
        bundles_ = std::make_unique<mapgen::PackedBundles>(all);
        SceneObject* battle = SceneObject::Create("Battle");
        bool complete = false;
        Ostrel::HexMap::LoadMapAsync("Valley", battle->transform(), [&](bool ok) { complete = ok; }, nullptr, nullptr);
        ASSERT_TRUE(StepUntil([&] { return complete; }, std::chrono::seconds(30)));
        map_ = dynamic_cast<Ostrel::TerrainHexMap*>(battle->transform()->GetChild(0)->sceneObject()->GetComponent<Ostrel::HexMap>());
        ASSERT_TRUE(map_);
        ASSERT_EQ(map_->grids.size(), 1600u);
    }
    void TearDown() override {
        if (map_) {
            engine::Engine::DestroyImmediate(map_->sceneObject()->transform()->parent()->sceneObject());
        }
        bundles_.reset();
        MapgenTest::TearDown();
    }

    // Land cells that are not mountains and whose neighbours are all there (no map edge).
    std::vector<Ostrel::HexGrid*> InteriorLand() const {
        std::vector<Ostrel::HexGrid*> out;
        for (const auto& ref : map_->grids) {
            Ostrel::HexGrid* g = ref.get();
            const auto tile = g->tile();
            bool inside = tile && !tile->isWater && !tile->isMountain();
            for (int d = 0; d < 6 && inside; ++d) {
                inside = g->GetNeighbor(static_cast<Ostrel::HexDir>(d)) != nullptr;
            }
            if (inside) {
                out.push_back(g);
            }
        }
        return out;
    }
    // Frames until no terrain chunk waits to rebuild, and at least one, since what was destroyed
    // in a frame is freed when it ends.
    bool Settle() {
        Step();
        return StepUntil([&] {
            for (const auto& c : map_->chunks2) {
                if (c && c->enabled()) {
                    return false;
                }
            }
            return true;
        });
    }

    static vtest::TempDir* folder_;
    std::unique_ptr<mapgen::PackedBundles> bundles_;
    Ostrel::TerrainHexMap* map_ = nullptr;
};

vtest::TempDir* ValleyTest::folder_ = nullptr;

TEST_F(ValleyTest, AnElevationEditPlacesThePiecesOfTheConfigBundlesTable) {
    // The table in use is the asset of "config", not one the map made for itself.
    const auto config = Ostrel::MapAssetLoader::Current().Load<Ostrel::CliffConfig>("config", "Ostrel.CliffConfig");
    ASSERT_TRUE(config);
    ASSERT_EQ(Ostrel::TerrainHexMap::cliffTable(), config.get());
    ASSERT_GT(config->transitions.Count(), 0);

    // A flat cell with flat land all round: raising it puts the 223 trio's piece, unturned, on its
    // north corner. Renaming that entry's piece in the table changes what the edit places, so the
    // edit reads the table then.
    Ostrel::HexGrid* raised = nullptr;
    for (Ostrel::HexGrid* g : InteriorLand()) {
        bool flat = g->elevation() == 0;
        for (int d = 0; d < 6 && flat; ++d) {
            for (int e = 0; e < 6 && flat; ++e) {
                Ostrel::HexGrid* n = g->GetNeighbor(static_cast<Ostrel::HexDir>(d));
                Ostrel::HexGrid* far = n->GetNeighbor(static_cast<Ostrel::HexDir>(e));
                const auto tile = far ? far->tile() : nullptr;
                flat = n->elevation() == 0 && !n->tile()->isWater && !n->tile()->isMountain() && far &&
                       far->elevation() == 0 && tile && !tile->isWater && !tile->isMountain();
            }
        }
        if (flat) {
            raised = g;
            break;
        }
    }
    ASSERT_TRUE(raised) << "Valley has flat land";
    int renamed = 0;
    for (const std::string& key : config->transitions.Keys()) {
        Ostrel::CliffTransitionInfo entry = config->transitions.Get(key);
        if (entry.prefab == "cliff_223-000" && entry.rotation == engine::Vec3(0, 0, 0)) {
            entry.prefab = "cliff_224-000";
            config->transitions.Set(key, entry);
            ++renamed;
        }
    }
    ASSERT_GT(renamed, 0);

    const auto before = map_->cliffMeshs ? map_->cliffMeshs->Count() : 0;
    raised->setElevation(1);
    ASSERT_TRUE(map_->cliffMeshs);
    EXPECT_GT(map_->cliffMeshs->Count(), before);
    const Ostrel::HexCoord key(raised->m_Coord.x(), raised->m_Coord.z() + 1);
    ASSERT_TRUE(map_->cliffMeshs->ContainsKey(key));
    const auto& piece = map_->cliffMeshs->Get(key);
    ASSERT_TRUE(piece && piece->gameObject);
    EXPECT_EQ(piece->gameObject->name(), "cliff_224-000");
}

TEST_F(ValleyTest, AThousandEditsLeaveTheLiveMeshAndTextureCountsUnchanged) {
    ASSERT_TRUE(Settle());
    SceneObject* root = map_->sceneObject();
    AssetCensus start;
    start.Take(root);
    ASSERT_GT(start.meshes.size(), 100u);
    ASSERT_GT(start.textures.size(), 1u);

    struct Original {
        int32_t elevation;
        engine::Color color;
        FogState fog;
    };
    std::map<Ostrel::HexGrid*, Original> touched;
    const std::vector<Ostrel::HexGrid*> cells = InteriorLand();
    ASSERT_GT(cells.size(), 500u);
    std::vector<std::weak_ptr<engine::Object>> seen = start.held;
    std::mt19937 rng(15);
    for (int edit = 0; edit < 1000; ++edit) {
        Ostrel::HexGrid* g = cells[rng() % cells.size()];
        touched.try_emplace(g, Original{g->elevation(), g->Color(), g->FowState()});
        const int x = g->coord().x();
        const int z = g->coord().z();
        // What scripts change on a loaded map: a loaded map keeps no splat weights, so its tiles
        // are not repainted.
        switch (rng() % 3) {
        case 0:
            g->setElevation(static_cast<int32_t>(rng() % 3));
            break;
        case 1:
            map_->SetGridColor(x, z, engine::Color((rng() % 256) / 255.0f, 0.5f, (rng() % 256) / 255.0f, 1.0f));
            break;
        default:
            map_->SetFowState(x, z, static_cast<int>(rng() % 4));
            break;
        }
        if (edit % 10 == 9) {
            Step();
        }
        if (edit % 100 == 99) {
            AssetCensus now;
            now.Take(root);
            seen.insert(seen.end(), now.held.begin(), now.held.end());
        }
    }
    for (const auto& [g, was] : touched) {
        g->setElevation(was.elevation);
        map_->SetGridColor(g->coord().x(), g->coord().z(), was.color);
        map_->SetFowState(g->coord().x(), g->coord().z(), static_cast<int>(was.fog));
    }
    ASSERT_TRUE(Settle());

    // Whatever the map let go of is freed: nothing else keeps a replaced mesh or texture. Taken
    // before the census, which refreshes the stored form of what it visits.
    std::vector<std::weak_ptr<engine::Object>> alive;
    for (const auto& w : seen) {
        if (!w.expired()) {
            alive.push_back(w);
        }
    }
    AssetCensus end;
    end.Take(root);
    EXPECT_EQ(end.meshes.size(), start.meshes.size());
    EXPECT_EQ(end.textures.size(), start.textures.size());
    size_t leaked = 0;
    for (const auto& w : alive) {
        const auto o = w.lock();
        if (!o || (!end.meshes.count(o.get()) && !end.textures.count(o.get()))) {
            ++leaked;
        }
    }
    EXPECT_EQ(leaked, 0u);
}

// The records a loaded map starts with come from its template: edits on it keep them as true as
// on a map being built.
TEST_F(ValleyTest, SeededElevationEditsKeepTheLoadedPieceRecordsTrue) {
    terraintest::ExpectRecordsConsistent(map_);
    const int loaded = map_->cliffMeshs->Count();
    ASSERT_GT(loaded, 0);
    std::mt19937 rng(20261231);
    for (int i = 0; i < 300; ++i) {
        map_->grids[rng() % map_->grids.size()]->setElevation(static_cast<int32_t>(rng() % 3));
    }
    terraintest::ExpectRecordsConsistent(map_);
    for (const auto& [key, piece] : *map_->cliffMeshs) {
        ASSERT_TRUE(piece && piece->gameObject) << key.ToString();
        EXPECT_TRUE(piece->gameObject->transform()->IsChildOf(map_->hexTerrainChunks.get()));
    }
}

} // namespace
