// The board camera rig in built maps: the stored rig holds no upscaling (its creation's own is
// destroyed at once), and the loaded rig adds one for the screen it runs on.
#include <chrono>
#include <string>
#include <vector>

#include "MapBuilder.h"
#include "MapDescription.h"
#include "MapSkeleton.h"
#include "PackedBundles.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "hexmap/HexMap.h"
#include "mapgen_fixture.h"
#include "views/HexCamera.h"
#include "views/Upscaling.h"

namespace {

using namespace mgtest;
using engine::SceneObject;
using nlohmann::json;

// Every stored object named `name`, anywhere in the template.
void FindObjects(const json& j, const std::string& name, std::vector<const json*>& out) {
    if (j.is_object()) {
        // Requiring "children" keeps out other named data, such as a texture that happens to share
        // the name. The collected pointers lead into the caller's document and stay valid only
        // while it lives unchanged.
        if (j.contains("name") && j["name"] == name && j.contains("children")) {
            out.push_back(&j);
        }
        // The search goes on inside a match too, so an object nested within another of the same
        // name is also found.
        for (const auto& [key, value] : j.items()) {
            FindObjects(value, name, out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) {
            FindObjects(e, name, out);
        }
    }
}

std::vector<std::string> ComponentTypes(const json& object) {
    std::vector<std::string> out;
    // Types come back in stored order. The object has to hold "components", because the const
    // index operator does not tolerate a missing key.
    for (const auto& c : object["components"]) {
        out.push_back(c["type"].get<std::string>());
    }
    return out;
}

class RigBuildTest : public MapgenTest {};

TEST_F(RigBuildTest, TheSkeletonsRigIsTheBoardCameraWithoutUpscaling) {
    SceneObject* root = mapgen::MakeMapSkeleton();
    SceneObject* rig = root->transform()->Find("HexCamera")->sceneObject();
    auto* hex = rig->GetComponent<Ostrel::HexCamera>();
    ASSERT_TRUE(hex);
    SceneObject* eye = rig->transform()->GetChild(0)->GetChild(0)->GetChild(0)->sceneObject();
    // The rig must refer to the very camera on the object three levels below it, not merely to one
    // with equal settings.
    EXPECT_EQ(hex->ccamera.get(), eye->GetComponent<engine::Camera>());
    EXPECT_FALSE(eye->GetComponent<Ostrel::Upscaling>());
    engine::Engine::DestroyImmediate(root);
}

TEST_F(RigBuildTest, DemoStoresNoUpscalingAndLoadsWithOneOnATallScreen) {
    const std::string packedKit = PackedKit(temp().file("k"));
    const auto demo = mapgen::ReadDescriptionFile(std::string(VKTA_MAPS_DIR) + "/Demo.json");
    std::ostringstream err;
    ASSERT_EQ(mapgen::BuildMap(demo, temp().file("one"), packedKit, err), 0) << err.str();

    const json stored = json::parse(vtest::ReadFile(temp().file("one/map-demo/Demo_scene.prefab")));
    std::vector<const json*> rigs;
    FindObjects(stored, "HexCamera", rigs);
    // Exactly one match also makes the index below safe.
    ASSERT_EQ(rigs.size(), 1u);
    const json* link = rigs[0];
    EXPECT_EQ(ComponentTypes(*link), std::vector<std::string>{"Ostrel.HexCamera"});
    for (int level = 0; level < 3; ++level) {
        // Indexing an empty const array is undefined, so every level is checked before stepping
        // into its first child.
        ASSERT_FALSE((*link)["children"].empty());
        link = &(*link)["children"][0];
    }
    EXPECT_EQ((*link)["tag"], "MainCamera");
    // Comparing the full list rules out any extra component on the eye, upscaling included.
    EXPECT_EQ(ComponentTypes(*link), std::vector<std::string>{"Camera"});
    std::vector<const json*> upscalingCameras;
    FindObjects(stored, "UpscalingCamera", upscalingCameras);
    EXPECT_TRUE(upscalingCameras.empty());

    // Has to come before the load, since the rig sizes its upscaling for the screen it finds when
    // it is loaded.
    engine::Screen::SetResolution(2400, 1080);
    fs::copy(temp().file("one/map-demo"), temp().file("k/src/map-demo"), fs::copy_options::recursive);
    Pack(temp().file("k/src"), temp().file("all"));
    mapgen::PackedBundles bundles(temp().file("all"));
    engine::Transform* parent = SceneObject::Create("Battle")->transform();
    bool complete = false;
    Ostrel::HexMap::LoadMapAsync(
        "Demo", parent, [&](bool ok) { complete = ok; }, nullptr, nullptr);
    ASSERT_TRUE(StepUntil([&] { return complete; }, std::chrono::seconds(20)));
    auto* map = parent->GetChild(0)->sceneObject()->GetComponent<Ostrel::HexMap>();
    ASSERT_TRUE(map);
    auto* hex = dynamic_cast<Ostrel::HexCamera*>(map->hexCamera.get());
    ASSERT_TRUE(hex);
    SceneObject* eye = hex->ccamera->sceneObject();
    EXPECT_EQ(eye->GetComponents<Ostrel::Upscaling>().size(), 1u);
    auto* up = eye->GetComponent<Ostrel::Upscaling>();
    ASSERT_TRUE(up && up->newCamera);
    // Two thirds of the 2400 pixel screen width; at the same scale the 1080 pixel height would
    // become 720.
    EXPECT_EQ(up->newWidth, 1600);
    // Once upscaling is active, both the engine's main camera and the rig's own getter must answer
    // with the new camera rather than the eye's.
    EXPECT_EQ(engine::Camera::main(), up->newCamera.get());
    EXPECT_EQ(hex->GetCamera(), up->newCamera.get());
    int shown = 0;
    // Counts over all the engine's objects, not just those below the parent, so an upscaling
    // camera created elsewhere in the scene would be noticed as well.
    for (SceneObject* o : engine().AllObjects()) {
        shown += o->name() == "UpscalingCamera" ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
    engine::Engine::DestroyImmediate(parent->sceneObject());
}

} // namespace
