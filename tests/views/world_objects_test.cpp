// The small world-map components: billboards facing the way the camera faces, per-object textures
// on one shared material as each camera draws, and city labels by channel.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingDevice.h"
#include "hexmap/InMemoryAssetLoader.h"
#include "hexmap/MapAssetLoader.h"
#include "platform/SDKManager.h"
#include "views/Billboard.h"
#include "views/CityName.h"
#include "views/MeshSprite.h"
#include "world_fixture.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Each call makes a new object, so two textures of one name still differ as pointers. The city
// label cases rely on this to tell a label's own texture from the bundle's.
std::shared_ptr<engine::Texture2D> Texture(const std::string& name) {
    auto t = std::make_shared<engine::Texture2D>(2, 2);
    t->setName(name);
    return t;
}

class WorldObjectsTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        quad = std::make_shared<engine::Mesh>("quad");
        // The corners run from lower left to upper left, upper right and lower right; the two
        // triangles share the diagonal from corner 0 to corner 2.
        quad->SetVertices({Vec3(-1, -1, 0), Vec3(-1, 1, 0), Vec3(1, 1, 0), Vec3(1, -1, 0)});
        quad->SetTriangles({0, 1, 2, 2, 3, 0});
    }
    void TearDown() override {
        // A test may set a device that is a local of its body, and that local is gone by the time
        // this runs. The pointer is dropped before the base class takes the world down.
        engine::RenderDevice::SetCurrent(nullptr);
        WorldTest::TearDown();
    }
    // Every quad shares the one mesh, and the material is set as the shared one, so renderers
    // given the same pointer really draw with the same material. Returns the renderer; its object
    // is reached through sceneObject().
    engine::MeshRenderer* Quad(const std::string& name, Vec3 position, std::shared_ptr<engine::Material> m) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->setPosition(position);
        o->AddComponent<engine::MeshFilter>()->setSharedMesh(quad);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->setSharedMaterial(std::move(m));
        return r;
    }

    std::shared_ptr<engine::Mesh> quad;
};

TEST_F(WorldObjectsTest, BillboardFacesTheWayTheMainCameraFaces) {
    engine::Camera* cam = MainCamera(Vec3(3, 10, -4));
    // Pitch, yaw and a small roll together: without the roll, a billboard that copied only the
    // forward direction could still pass the check of up. The label also stands well off the view
    // axis, so turning towards the camera's position would give another forward than the camera's
    // own.
    cam->transform()->setRotation(engine::Quat::Euler(50, 20, 5));
    SceneObject* o = SceneObject::Create("Label");
    o->transform()->setPosition(Vec3(-7, 0, 12));
    o->AddComponent<Billboard>();
    Step();
    worldtest::Near(o->transform()->forward(), cam->transform()->forward());
    worldtest::Near(o->transform()->up(), cam->transform()->up());
    // Without a camera it keeps its turn.
    engine::Engine::DestroyImmediate(cam->sceneObject());
    // Read after the camera is gone and before the next frame, so the exact comparison below
    // covers just the frame without a camera.
    const engine::Quat kept = o->transform()->rotation();
    Step();
    EXPECT_EQ(o->transform()->rotation(), kept);
}

// Notes the main texture of its renderer's shared material when its object is about to be drawn,
// after the MeshSprite before it on the object set it.
class SeenTexture : public engine::Behaviour {
public:
    // Adds one entry per call, so the length of seen tells how often the object was about to be
    // drawn and the order tells what each time showed.
    void OnWillRenderObject() override {
        const auto t = GetComponent<engine::MeshRenderer>()->sharedMaterial()->mainTexture();
        seen.push_back(t ? t->name() : "none");
    }
    std::vector<std::string> seen;
};

TEST_F(WorldObjectsTest, MeshSpritesOnOneMaterialSetTheirOwnTextureBeforeEachCameraDrawsThem) {
    engine::RecordingDevice device;
    engine::RenderDevice::SetCurrent(&device);
    auto shared = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    shared->setName("flags");
    std::vector<SeenTexture*> probes;
    for (const char* name : {"FlagA", "FlagB"}) {
        // name[4] is the last letter: "FlagA" goes to x = -2 with texture "texA", "FlagB" to x = 2
        // with "texB". Both get the same material.
        engine::MeshRenderer* r = Quad(name, Vec3(name[4] == 'A' ? -2.0f : 2.0f, 0, 10), shared);
        auto* sprite = r->sceneObject()->AddComponent<MeshSprite>();
        sprite->texture = Texture(std::string("tex") + name[4]);
        // No frame has run yet: the sprite takes its renderer and the shared material while it is
        // being added.
        EXPECT_EQ(sprite->material, shared);
        EXPECT_EQ(sprite->renderer.get(), r);
        // Added after the MeshSprite on purpose: the probe must look once the sprite has written
        // its texture, not before.
        probes.push_back(r->sceneObject()->AddComponent<SeenTexture>());
    }
    MainCamera(Vec3(0, 0, 0));
    SceneObject* second = SceneObject::Create("Second");
    // With a second camera one Step draws each flag twice, hence two entries per probe.
    second->AddComponent<engine::Camera>()->setDepth(1);
    Step();
    // Both sprites write to the same material, so the last writer wins. Were the texture set once
    // per frame, one flag would read the other's; it must be set again before each draw.
    EXPECT_EQ(probes[0]->seen, (std::vector<std::string>{"texA", "texA"}));
    EXPECT_EQ(probes[1]->seen, (std::vector<std::string>{"texB", "texB"}));

    // A lone sprite on its material is drawn with its texture by both cameras.
    engine::Engine::DestroyImmediate(probes[1]->sceneObject());
    // The log still holds the draws of the first Step, which would otherwise be counted among the
    // lines below.
    device.ClearLog();
    Step();
    EXPECT_EQ(device.Lines("draw "), (std::vector<std::string>{"draw FlagA submesh=0 material=flags texture=texA",
                                                                "draw FlagA submesh=0 material=flags texture=texA"}));
}

TEST_F(WorldObjectsTest, MeshSpriteWithoutRendererIsAnError) {
    // The capture has to exist before the component is added, since the error is logged during the
    // adding and no frame follows.
    vtest::LogCapture log;
    SceneObject::Create("Bare")->AddComponent<MeshSprite>();
    EXPECT_TRUE(log.contains("has no mesh renderer"));
}

// Adds an installed asset loader to the world, with the label material and one label texture in
// the same bundle, which is where CityName looks for both.
class CityNameTest : public WorldObjectsTest {
protected:
    void SetUp() override {
        WorldObjectsTest::SetUp();
        loader = std::make_shared<Ostrel::InMemoryAssetLoader>();
        auto base = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
        base->setName("Namekuaiji");
        // A colour with unequal channels, so that a label's material with the same colour can be
        // recognised as a copy of this one. No main texture is set, which a later check depends
        // on.
        base->SetColor("_Color", engine::Color(0.5f, 0.25f, 1.0f, 1.0f));
        loader->Add("worldmap_material", "Namekuaiji", base);
        loader->Add("worldmap_material", "Name_Luoyang", Texture("Name_Luoyang"));
        Ostrel::MapAssetLoader::Install(loader);
        templateMaterial = base;
    }
    void TearDown() override {
        // The channel and the installed loader are reached through static calls and outlive the
        // test object, so both are reset or the next test would start with them.
        SDKManager::Instance().setCCH("");
        Ostrel::MapAssetLoader::Install(nullptr);
        WorldObjectsTest::TearDown();
    }
    // Passing null is allowed and leaves the label without a stored sprite, which the error test
    // uses.
    CityName* Label(std::shared_ptr<engine::Texture2D> sprite) {
        // Created inactive, so the stored sprite is in place before its creation runs, as a
        // template's fields are.
        SceneObject* o = SceneObject::Create("Luoyang");
        o->SetActive(false);
        o->AddComponent<engine::MeshFilter>()->setSharedMesh(quad);
        o->AddComponent<engine::MeshRenderer>();
        auto* c = o->AddComponent<CityName>();
        c->sprite = std::move(sprite);
        // Switching the object on runs the creation, so the label's material m is already decided
        // when this returns. Channel and loader must therefore be set before the call.
        o->SetActive(true);
        return c;
    }

    std::shared_ptr<Ostrel::InMemoryAssetLoader> loader;
    std::shared_ptr<engine::Material> templateMaterial;
};

TEST_F(CityNameTest, ChannelDecidesWhichPictureTheOwnMaterialShows) {
    struct Case {
        const char* channel;
        const char* spriteName;
        const char* shown; // "" for none
    };
    const Case cases[] = {
        {"ja_jp", "Name_Luoyang", "Name_Luoyang"},     // the bundle's texture of that name
        {"zh_tw", "Name_Luoyang", "Name_Luoyang"},
        {"halvor-cbt", "Name_Luoyang", "Name_Luoyang"},
        {"quick_sdk", "Name_Luoyang", "template"},     // the template's own texture
        {"ja_jp", "Name_Missing", ""},                // not in the bundle: no picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " " + c.spriteName);
        // Comes before Label(), whose creation already reads the channel.
        SDKManager::Instance().setCCH(c.channel);
        auto own = Texture(c.spriteName);
        CityName* label = Label(own);
        // An assertion that ends the test, because the lines below go through m.
        ASSERT_TRUE(label->m);
        EXPECT_NE(label->m, templateMaterial) << "a copy of its own";
        EXPECT_EQ(label->m->GetColor("_Color"), templateMaterial->GetColor("_Color"));
        EXPECT_EQ(label->GetComponent<engine::MeshRenderer>()->sharedMaterial(), label->m);
        const auto shown = label->m->mainTexture();
        // "template" is only a marker in the table, not a texture name. It stands for the very
        // texture passed in, so pointers are compared: the bundle's texture has the same name and
        // a name check could not tell them apart.
        if (std::string(c.shown) == "template") {
            EXPECT_EQ(shown, own);
        } else if (*c.shown == '\0') {
            EXPECT_EQ(shown, nullptr);
        } else {
            ASSERT_NE(shown, nullptr);
            EXPECT_NE(shown, own);
            EXPECT_EQ(shown->name(), c.shown);
        }
        // Were the picture written to the bundle's material instead of the copy, it would stay
        // there and show up in the following cases too.
        EXPECT_EQ(templateMaterial->mainTexture(), nullptr) << "the bundle's material is untouched";
        engine::Engine::DestroyImmediate(label->sceneObject());
    }
}

TEST_F(CityNameTest, MissingMaterialOrLabelIsAnError) {
    vtest::LogCapture log;
    SDKManager::Instance().setCCH("zh_tw");
    Label(nullptr);
    EXPECT_TRUE(log.contains("has no label texture to look up"));
    // An empty loader takes the place of the one from SetUp, so this time the sprite is present
    // and the material lookup is what fails.
    Ostrel::MapAssetLoader::Install(std::make_shared<Ostrel::InMemoryAssetLoader>());
    Label(Texture("Name_Luoyang"));
    EXPECT_TRUE(log.contains("no material \"Namekuaiji\""));
}

} // namespace
