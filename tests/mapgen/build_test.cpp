// The map build: the skeleton, the pictures, the same bytes on every run, and "Demo" packed and
// loaded while playing holding what the build made.
#include <chrono>
#include <set>

#include "MapBuilder.h"
#include "MapDescription.h"
#include "MapPictures.h"
#include "MapSkeleton.h"
#include "PackedBundles.h"
#include "engine/assets/Material.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "hexmap/HexCameraBase.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexGridChunk.h"
#include "hexmap/HexGridEditInfo.h"
#include "hexmap/HexMap.h"
#include "hexmap/HexMapConfigBase.h"
#include "mapgen_fixture.h"
#include "terrain/HexGridShaderData.h"
#include "terrain/HexMeshChunk.h"
#include "terrain/HexTerrain.h"
#include "terrain/HexTerrainChunk.h"
#include "terrain/MountainModel.h"

namespace {

using namespace mgtest;
using engine::SceneObject;
using engine::Transform;

// Looks only at direct children and returns the first whose name matches, or null. Several callers
// dereference the result at once, so a missing child there ends the run with a crash rather than a
// failed expectation.
Transform* Child(Transform* t, const std::string& name) {
    for (Transform* c : t->children()) {
        if (c->sceneObject()->name() == name) {
            return c;
        }
    }
    return nullptr;
}

TEST_F(MapgenTest, TheSkeletonHoldsEveryChildTheMapLooksUp) {
    SceneObject* root = mapgen::MakeMapSkeleton();
    EXPECT_EQ(root->name(), "HexMap");
    EXPECT_TRUE(root->GetComponent<engine::BoxCollider>());
    Transform* t = root->transform();
    for (const char* name : {"HexCoordLayer", "HexMeshLayer", "HexWaterLayer", "HexObjectLayer", "HexDecorLayer",
                             "MinimapCamera", "HexMapConfig", "HexGrids", "HexChunks", "HexTerrainChunks", "Frame",
                             "HexCamera"}) {
        EXPECT_TRUE(Child(t, name)) << name;
    }
    // The lookup goes by the base class, so it accepts any derived config. The type name then pins
    // down which concrete class the skeleton created.
    EXPECT_EQ(Child(t, "HexMapConfig")->sceneObject()->GetComponent<Ostrel::HexMapConfigBase>()->typeName(),
              "Ostrel.HexMapConfig");
    Transform* frame = Child(t, "Frame");
    for (const char* part : {"L", "R", "T", "B", "LT", "RT", "RB", "LB"}) {
        SCOPED_TRACE(part);
        Transform* p = Child(frame, part);
        ASSERT_TRUE(p);
        ASSERT_GT(p->childCount(), 0);
        auto* filter = p->GetChild(0)->sceneObject()->GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(filter && filter->sharedMesh());
        // The maximum starts at zero, so a mesh lying wholly at negative z would report 0 and fail
        // both expected lengths.
        float maxZ = 0.0f;
        for (const auto& v : filter->sharedMesh()->vertices()) {
            maxZ = std::max(maxZ, v.z);
        }
        // The length of the part's name tells sides from corners: "L" has one letter and must
        // reach z = 60, while "LT" has two and must reach z = 10.
        EXPECT_EQ(maxZ, std::string(part).size() == 1 ? 60.0f : 10.0f);
    }
    EXPECT_EQ(Child(frame, "LB")->localPosition(), engine::Vec3(0, 0, 0));

    Transform* rig = Child(t, "HexCamera");
    auto* rigComponent = rig->sceneObject()->GetComponent<Ostrel::HexCameraBase>();
    ASSERT_TRUE(rigComponent);
    EXPECT_EQ(rigComponent->typeName(), "Ostrel.HexCamera");
    // The camera sits three levels below the rig, each step being the first child. Putting another
    // object ahead of one of these children would send this walk, and the one in the rig tests, to
    // the wrong object.
    Transform* eye = rig->GetChild(0)->GetChild(0)->GetChild(0);
    EXPECT_EQ(eye->sceneObject()->tag(), "MainCamera");
    EXPECT_EQ(eye->localPosition(), engine::Vec3(0, 0, 0));
    EXPECT_FALSE(eye->sceneObject()->GetComponent<engine::Camera>()->orthographic());

    SceneObject* mini = Child(t, "MinimapCamera")->sceneObject();
    EXPECT_EQ(mini->tag(), "Minimap");
    EXPECT_TRUE(mini->GetComponent<engine::Camera>()->orthographic());
    EXPECT_EQ(mini->transform()->position().y, 100.0f);
    // Turns the forward axis (0, 0, 1) by the camera's rotation. A y of -1 means it looks straight
    // down, and the tolerance absorbs rounding in the quaternion product.
    const engine::Vec3 look = mini->transform()->rotation() * engine::Vec3(0, 0, 1);
    EXPECT_NEAR(look.y, -1.0f, 1e-5f);

    // The map comes last, so its set-up found every child.
    auto* map = root->GetComponent<Ostrel::HexMap>();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->setUpDone());
    // After the collider; only what its own set-up adds (the fog texture component) follows it.
    std::vector<engine::Component*> components;
    // The Transform is left out, so index 0 is the first component added to the root and index 1
    // the second. The size check that follows keeps both reads in range.
    for (const auto& c : root->components()) {
        if (!dynamic_cast<engine::Transform*>(c.get())) {
            components.push_back(c.get());
        }
    }
    ASSERT_GE(components.size(), 2u);
    EXPECT_TRUE(dynamic_cast<engine::BoxCollider*>(components[0]));
    EXPECT_EQ(components[1], map);
    engine::Engine::DestroyImmediate(root);
}

TEST(MapPicturesTest, PreviewSizesFollowTheMapsAspect) {
    struct Case {
        float w, l;
        int pw, ph;
    };
    // The longer side becomes 256 and the other follows the aspect. For 212.5 x 188.5 that is 256
    // * 188.5 / 212.5 = 227.09, which must give 227.
    for (const Case c : {Case{200, 100, 256, 128}, Case{100, 200, 128, 256}, Case{100, 100, 256, 256},
                         Case{212.5f, 188.5f, 256, 227}}) {
        const mapgen::PictureSize s = mapgen::PreviewSize(c.w, c.l);
        EXPECT_EQ(s.width, c.pw) << c.w << " x " << c.l;
        EXPECT_EQ(s.height, c.ph) << c.w << " x " << c.l;
    }
    engine::Texture2D preview(256, 128, engine::TextureFormat::RGBA32, false);
    std::vector<engine::Color> px(256 * 128, engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    // Index 0 is the pixel at x 0, y 0. Making that one corner red shows where the first row lands
    // and that the picture is not flipped on its way into the square.
    px[0] = engine::Color(1, 0, 0, 1);
    preview.SetPixels(px);
    // The 256 x 128 preview goes into a 256 x 256 square, leaving (256 - 128) / 2 = 64 transparent
    // rows on each side. Preview row 0 therefore lands on row 64 and row 127 on row 191, and the
    // checks straddle both edges.
    const auto mini = mapgen::DrawMini(preview);
    ASSERT_EQ(mini->width(), 256);
    ASSERT_EQ(mini->height(), 256);
    EXPECT_EQ(mini->GetPixel(0, 0), engine::Color(0, 0, 0, 0));
    EXPECT_EQ(mini->GetPixel(0, 63), engine::Color(0, 0, 0, 0));
    EXPECT_EQ(mini->GetPixel(0, 64), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(mini->GetPixel(255, 191), engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(mini->GetPixel(255, 192), engine::Color(0, 0, 0, 0));
}

using DemoBuildTest = MapgenTest;

TEST_F(DemoBuildTest, DemoBuildsTheSameTwiceAndLoadsWhilePlayingAsBuilt) {
    // Besides the packed folder this leaves the unpacked sources in k/src, where the built map is
    // added further down.
    const std::string packedKit = PackedKit(temp().file("k"));
    const auto demo = mapgen::ReadDescriptionFile(std::string(VKTA_MAPS_DIR) + "/Demo.json");
    std::ostringstream err;
    ASSERT_EQ(mapgen::BuildMap(demo, temp().file("one"), packedKit, err), 0) << err.str();
    // Both builds read the same packed kit, so a difference between the two folders can come only
    // from the build itself.
    ASSERT_EQ(mapgen::BuildMap(demo, temp().file("two"), packedKit, err), 0) << err.str();
    const auto one = Snapshot(temp().file("one"));
    EXPECT_EQ(FirstDifference(one, Snapshot(temp().file("two"))), "");
    std::set<std::string> names;
    for (const auto& [path, bytes] : one) {
        names.insert(path);
    }
    // Compares the whole set, so a stray extra file fails here just as a missing one does.
    EXPECT_EQ(names, (std::set<std::string>{"map-demo/Demo_mini.png", "map-demo/Demo_preview.png",
                                            "map-demo/Demo_scene.prefab"}));
    EXPECT_TRUE(engine::Application::isPlaying());
    // Every chunk material draws with the control texture: the template stores its image once.
    {
        const auto scene = nlohmann::ordered_json::parse(one.at("map-demo/Demo_scene.prefab"));
        // An explicit stack walks the whole document without recursion. It holds pointers into the
        // parsed scene, which is const and outlives the walk.
        std::vector<const nlohmann::ordered_json*> todo{&scene};
        std::multiset<std::string> images;
        int repeats = 0;
        while (!todo.empty()) {
            const auto* j = todo.back();
            todo.pop_back();
            if (j->is_object() && j->value("inline", "") == "Texture2D") {
                // An inline texture that carries "data" is a stored image. One without it is
                // counted as a repeat that refers to an image stored elsewhere.
                if (j->contains("data")) {
                    // The key joins name and width, so two textures sharing a name but not a width
                    // count as different images. The multiset keeps duplicates, which is what lets
                    // the count below exceed one.
                    images.insert((*j)["data"].value("name", "") + " " + std::to_string((*j)["data"].value("width", 0)));
                } else {
                    ++repeats;
                }
            }
            if (j->is_structured()) {
                for (const auto& m : *j) {
                    todo.push_back(&m);
                }
            }
        }
        // Without a lower bound on repeats, the uniqueness check below would also pass on a scene
        // that hardly shares any textures.
        EXPECT_GT(repeats, 10);
        for (const std::string& image : images) {
            EXPECT_EQ(images.count(image), 1u) << image;
        }
    }

    // Packed with the kit and loaded as the client loads it.
    fs::copy(temp().file("one/map-demo"), temp().file("k/src/map-demo"), fs::copy_options::recursive);
    // The source folder now holds the kit's bundles, the building displays and the map, so a
    // single pack gives the loader everything it has to resolve.
    Pack(temp().file("k/src"), temp().file("all"));
    mapgen::PackedBundles bundles(temp().file("all"));
    Transform* parent = SceneObject::Create("Battle")->transform();
    bool complete = false;
    Ostrel::HexMap::LoadMapAsync("Demo", parent, [&](bool ok) { complete = ok; }, nullptr, nullptr);
    // The flag is set from the callback's result, so a load that reports failure leaves it false
    // and shows up here as a timeout after 20 seconds.
    ASSERT_TRUE(StepUntil([&] { return complete; }, std::chrono::seconds(20)));
    auto* map = parent->GetChild(0)->sceneObject()->GetComponent<Ostrel::HexMap>();
    ASSERT_TRUE(map);
    ASSERT_EQ(map->grids.size(), 144u);

    // The terrain rebuilds nothing on load: its meshes stay the ones the template holds.
    std::vector<std::vector<engine::Vec3>> meshes;
    for (const auto& c : map->chunks2) {
        auto* chunk = dynamic_cast<Ostrel::HexTerrainChunk*>(c.get());
        ASSERT_TRUE(chunk && chunk->hexMesh);
        EXPECT_FALSE(chunk->enabled());
        // Takes a copy of the vertices before any step has run. Holding a reference instead would
        // compare the mesh with itself after the steps.
        meshes.push_back(chunk->hexMesh->vertices());
        EXPECT_GT(meshes.back().size(), 0u);
    }
    Steps(5);
    for (size_t i = 0; i < map->chunks2.size(); ++i) {
        auto* chunk = dynamic_cast<Ostrel::HexTerrainChunk*>(map->chunks2[i].get());
        EXPECT_EQ(chunk->hexMesh->vertices(), meshes[i]);
    }

    // The chunks draw with the terrain's own control texture, one texture as on the built map.
    auto* terrain = dynamic_cast<Ostrel::HexTerrain*>(map->hexTerrain.get());
    ASSERT_TRUE(terrain && terrain->controlTex);
    for (const auto& c : map->chunks2) {
        const auto material = c->sceneObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial();
        ASSERT_TRUE(material);
        EXPECT_EQ(material->GetTexture("_Control"), terrain->controlTex);
    }

    // Pieces, models, water and the scenario as the description gives them.
    ASSERT_TRUE(map->cliffMeshs);
    EXPECT_GT(map->cliffMeshs->Count(), 0);
    for (const auto& key : map->cliffMeshs->Keys()) {
        const auto& piece = map->cliffMeshs->Get(key);
        ASSERT_TRUE(piece && piece->gameObject && piece->meshFilter);
    }
    ASSERT_TRUE(map->mountainMeshs);
    ASSERT_EQ(map->mountainMeshs->Count(), 1);
    int mountains = 0;
    int passable = 0;
    for (const auto& ref : map->grids) {
        Ostrel::HexGrid* g = ref.get();
        const auto tile = g->tile();
        ASSERT_TRUE(tile);
        // Counted here for the fog check further down, which expects four red texels for each
        // passable cell.
        passable += tile->canPass ? 1 : 0;
        if (tile->isMountain()) {
            ++mountains;
            EXPECT_TRUE(g->m_MountainModel);
        }
        if (tile->isWater) {
            EXPECT_TRUE(g->editInfo && g->editInfo->water) << g->m_Coord.ToString();
        }
    }
    // These totals mirror what Demo.json describes, so a change to that description has to be
    // carried over to them.
    EXPECT_EQ(mountains, 3);
    EXPECT_EQ(map->FindAllBuilding().size(), 4u);
    EXPECT_EQ(map->FindAllArmy().size(), 2u);
    EXPECT_EQ(map->zones->size(), 1u);
    EXPECT_EQ(map->points->size(), 1u);
    EXPECT_EQ(map->positions->size(), 1u);
    EXPECT_EQ(map->aiInfoList->size(), 1u);
    EXPECT_EQ(map->teamConditionList->size(), 1u);

    // A white overlay, and fog red on passable cells only (four texels a cell).
    for (const auto& c : map->chunks) {
        auto* overlay = dynamic_cast<Ostrel::HexMeshChunk*>(c->hexMeshChunk.get());
        ASSERT_TRUE(overlay);
        // Only the colour channels are pinned to white; alpha is left unchecked.
        for (const engine::Color& col : overlay->meshColors) {
            EXPECT_EQ(col.r, 1.0f);
            EXPECT_EQ(col.g, 1.0f);
            EXPECT_EQ(col.b, 1.0f);
        }
    }
    auto* fog = dynamic_cast<Ostrel::HexGridShaderData*>(map->gridShaderData.get());
    ASSERT_TRUE(fog);
    int red = 0;
    for (const engine::Color& c : fog->fogTextureData) {
        red += c.r > 0.5f ? 1 : 0;
    }
    // Comparing totals catches a passable cell left dark as well as a blocked one lit, unless the
    // two errors cancel out.
    EXPECT_EQ(red, 4 * passable);

    // An elevation edit while playing places pieces from the table of "config": raising a flat
    // cell puts the piece of the 223 trio unturned on its north corner.
    Ostrel::HexGrid* raised = map->GetGridFromOffsetCoord(engine::Vec2(10, 10));
    ASSERT_TRUE(raised);
    raised->setElevation(1);
    // The table is keyed by corner, and the raised cell's north corner is found under the same x
    // and z + 1. The cell lies south of that corner, so in the order north-west, north-east, south
    // the trio reads 2, 2, 3, where 2 is the flat class.
    const Ostrel::HexCoord key(raised->m_Coord.x(), raised->m_Coord.z() + 1);
    ASSERT_TRUE(map->cliffMeshs->ContainsKey(key));
    const auto& piece = map->cliffMeshs->Get(key);
    ASSERT_TRUE(piece && piece->gameObject);
    EXPECT_EQ(piece->gameObject->name(), "cliff_223-000");
    // Destroying the parent takes the loaded map with it, so no objects of this scene are left for
    // the engine's teardown.
    engine::Engine::DestroyImmediate(parent->sceneObject());
}

} // namespace
