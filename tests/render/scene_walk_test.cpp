// The scene walk against the recording device: what each camera draws, in which order, into which
// target, which hooks run, and what is uploaded.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "render/RenderTestSupport.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// The log without frame, target, viewport and clear lines: the cameras and what they drew.
std::vector<std::string> Drawn(const RecordingDevice& d) {
    std::vector<std::string> out;
    for (const std::string& l : d.log()) {
        // rfind with position 0 can match at the start alone, so this is a prefix test. Order is
        // kept, which lets tests compare the sequence of cameras and draws.
        if (l.rfind("camera ", 0) == 0 || l.rfind("draw ", 0) == 0 || l.rfind("ui ", 0) == 0 ||
            l.rfind("immediate ", 0) == 0 || l == "end camera") {
            out.push_back(l);
        }
    }
    return out;
}

// The device is a member, so it outlives the test body, and TearDown detaches it before it is
// destroyed. Names matter throughout: objects, materials and textures are recognised in the log by
// them.
class SceneWalkTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        Screen::SetResolution(320, 200);
        RenderDevice::SetCurrent(&device);
        texture = std::make_shared<Texture2D>(2, 2);
        texture->setName("stone");
        quad = std::make_shared<Mesh>("quad");
        quad->SetVertices({Vec3(-1, -1, 0), Vec3(-1, 1, 0), Vec3(1, 1, 0), Vec3(1, -1, 0)});
        quad->SetTriangles({0, 1, 2, 2, 3, 0});
    }
    void TearDown() override {
        RenderDevice::SetCurrent(nullptr);
        vtest::EngineTest::TearDown();
    }

    // The default position looks along +z at the origin, where most tests put their quads.
    Camera* MakeCamera(const std::string& name, float depth, Vec3 position = Vec3(0, 0, -10)) {
        Camera* c = rtest::Place(name, position)->AddComponent<Camera>();
        c->setDepth(depth);
        return c;
    }
    // With the default queue the material takes its place in the draw order from its shader; a
    // number overrides that.
    std::shared_ptr<Material> MakeMaterial(const std::string& name, const std::string& shader = "Standard",
                                           int queue = Material::kQueueFromShader) {
        auto m = std::make_shared<Material>(Shader::Find(shader));
        m->setName(name);
        m->setMainTexture(texture);
        m->setRenderQueue(queue);
        return m;
    }
    // The renderers share one quad mesh, so a change to it affects every object made here. The
    // layer is the bit number that a camera's culling mask tests.
    MeshRenderer* MakeRenderer(const std::string& name, Vec3 position, std::shared_ptr<Material> m,
                               int layer = 0) {
        SceneObject* o = rtest::Place(name, position);
        o->setLayer(layer);
        o->AddComponent<MeshFilter>()->setSharedMesh(quad);
        MeshRenderer* r = o->AddComponent<MeshRenderer>();
        r->setSharedMaterial(std::move(m));
        return r;
    }

    RecordingDevice device;
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Mesh> quad;
};

// Counts its before-draw hook and notes which camera was rendering.
class WillRenderProbe : public Behaviour {
public:
    // The swap writes to the shared material, so it also shows on other renderers that use it. The
    // object must carry a MeshRenderer when swapTo is set.
    void OnWillRenderObject() override {
        Camera* c = SceneRenderer::currentCamera();
        seenBy.push_back(c ? c->sceneObject()->name() : "none");
        if (swapTo) {
            GetComponent<MeshRenderer>()->sharedMaterial()->setMainTexture(swapTo);
        }
    }
    std::vector<std::string> seenBy;
    std::shared_ptr<Texture> swapTo;
};

// Draws a unit-square quad after its camera rendered.
class FrameOverlay : public Behaviour {
public:
    // Two vertices in line mode make one line from corner to corner of the unit square. The matrix
    // is pushed first and popped last so that the orthographic setup does not leak into later
    // drawing, and the pass is set before Begin.
    void OnPostRender() override {
        ImmediateDraw::PushMatrix();
        ImmediateDraw::LoadOrtho();
        ImmediateDraw::SetPass(material.get(), 0);
        ImmediateDraw::Begin(ImmediateMode::Lines);
        ImmediateDraw::Vertex3(0, 0, 0);
        ImmediateDraw::Vertex3(1, 1, 0);
        ImmediateDraw::End();
        ImmediateDraw::PopMatrix();
    }
    std::shared_ptr<Material> material;
};
} // namespace

// Minimap has the highest depth, 10, yet comes first because it draws into a texture. The screen
// cameras follow by depth: -1, -1, 5. The two at -1 keep the order they were made in, and
// ScreenHigh, made before them, moves to the end.
TEST_F(SceneWalkTest, TextureCamerasFirstThenByDepthWithTheirClears) {
    Camera* screenHigh = MakeCamera("ScreenHigh", 5);
    Camera* screenLow = MakeCamera("ScreenLow", -1);
    screenLow->setClearFlags(CameraClearFlags::SolidColor);
    screenLow->setBackgroundColor(Color(1, 0, 0, 1));
    Camera* tie = MakeCamera("ScreenTie", -1);
    tie->setClearFlags(CameraClearFlags::Depth);
    Camera* toTexture = MakeCamera("Minimap", 10);
    auto rt = std::make_shared<RenderTexture>(64, 32, 24);
    rt->setName("MinimapRT");
    toTexture->setTargetTexture(rt);
    toTexture->setClearFlags(CameraClearFlags::Nothing);
    // Half of the 320 pixel width gives the 160x200 in the expected line.
    screenHigh->setRect(Rect(0, 0, 0.5f, 1));

    Step();
    const std::vector<std::string> want = {
        "camera Minimap target=MinimapRT size=64x32 clear=Nothing color=(0.19, 0.30, 0.47, 0.00)",
        "end camera",
        "camera ScreenLow target=screen size=320x200 clear=SolidColor color=(1.00, 0.00, 0.00, 1.00)",
        "end camera",
        "camera ScreenTie target=screen size=320x200 clear=Depth color=(0.19, 0.30, 0.47, 0.00)",
        "end camera",
        "camera ScreenHigh target=screen size=160x200 clear=Skybox color=(0.19, 0.30, 0.47, 0.00)",
        "end camera",
    };
    EXPECT_EQ(Drawn(device), want);
    // The frame opens with the screen cleared to opaque black; the texture was made on first use.
    const auto& log = device.log();
    // Stops the test here if the log is too short for the read of log[3] below.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "frame 1 320x200");
    EXPECT_EQ(log[3], "clear color depth stencil (0.00, 0.00, 0.00, 1.00)");
    EXPECT_EQ(device.Lines("rendertexture create"),
              std::vector<std::string>{"rendertexture create MinimapRT 64x32"});
    (void)screenLow;
}

TEST_F(SceneWalkTest, CullingMaskDecidesWhatIsDrawnAndVisible) {
    Camera* cam = MakeCamera("Cam", 0);
    auto m = MakeMaterial("rock");
    MeshRenderer* ground = MakeRenderer("Ground", Vec3(0, 0, 0), m, 0);
    MeshRenderer* ui = MakeRenderer("Marker", Vec3(0, 0, 0), m, 5);
    auto* groundProbe = ground->sceneObject()->AddComponent<WillRenderProbe>();
    auto* uiProbe = ui->sceneObject()->AddComponent<WillRenderProbe>();

    // Bit 0 lets layer 0 through. Marker sits on layer 5, so it is neither drawn nor visible, and
    // its hook does not run.
    cam->setCullingMask(1 << 0);
    Step();
    EXPECT_EQ(device.Lines("draw "),
              std::vector<std::string>{"draw Ground submesh=0 material=rock texture=stone"});
    EXPECT_TRUE(ground->isVisible());
    EXPECT_FALSE(ui->isVisible());
    EXPECT_EQ(groundProbe->seenBy.size(), 1u);
    EXPECT_TRUE(uiProbe->seenBy.empty());

    cam->setCullingMask(0);
    device.ClearLog();
    Step();
    EXPECT_TRUE(device.Lines("draw ").empty());
    EXPECT_FALSE(ground->isVisible());
    // Still 1 from the first frame: a renderer that no camera sees gets no hook call, and its
    // visible flag drops back to false.
    EXPECT_EQ(groundProbe->seenBy.size(), 1u);
}

TEST_F(SceneWalkTest, BeforeDrawHookRunsOncePerSeeingCameraAndTheDrawUsesItsTexture) {
    Camera* a = MakeCamera("A", 0);
    Camera* b = MakeCamera("B", 1);
    auto m = MakeMaterial("banner");
    MeshRenderer* r = MakeRenderer("Flag", Vec3(0, 0, 0), m);
    auto* probe = r->sceneObject()->AddComponent<WillRenderProbe>();
    auto other = std::make_shared<Texture2D>(2, 2);
    other->setName("cloth");

    Step();
    // One call per camera, in depth order.
    EXPECT_EQ(probe->seenBy, (std::vector<std::string>{"A", "B"}));
    // The hook changes the material's texture before the draw of the second camera.
    probe->seenBy.clear();
    device.ClearLog();
    // With B seeing nothing, a single draw remains, made for A. It has to log "cloth" rather than
    // "stone", which shows that the material's texture is read after the hook has run.
    b->setCullingMask(0);
    probe->swapTo = other;
    Step();
    EXPECT_EQ(probe->seenBy, std::vector<std::string>{"A"});
    EXPECT_EQ(device.Lines("draw "),
              std::vector<std::string>{"draw Flag submesh=0 material=banner texture=cloth"});
    (void)a;
}

// Three hooks write different textures into one material. Each hook must run directly before its
// own object's draw: if the hooks ran together first, the draws would all show whichever texture
// was written last.
TEST_F(SceneWalkTest, ObjectsSharingAMaterialDrawWithTheTextureTheirOwnHookSet) {
    MakeCamera("A", 0);
    MakeCamera("B", 1);
    auto shared = MakeMaterial("labels");
    std::vector<std::string> want;
    for (const char* name : {"North", "South", "East"}) {
        MeshRenderer* r = MakeRenderer(name, Vec3(0, 0, 0), shared);
        auto* probe = r->sceneObject()->AddComponent<WillRenderProbe>();
        auto own = std::make_shared<Texture2D>(2, 2);
        own->setName(std::string(name) + "Tex");
        probe->swapTo = own;
    }
    Step();
    std::vector<std::string> draws = device.Lines("draw ");
    // The order among these equal objects is not under test, so the draws are sorted by name.
    // Three objects seen by two cameras give six lines.
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(draws, (std::vector<std::string>{
                         "draw East submesh=0 material=labels texture=EastTex",
                         "draw East submesh=0 material=labels texture=EastTex",
                         "draw North submesh=0 material=labels texture=NorthTex",
                         "draw North submesh=0 material=labels texture=NorthTex",
                         "draw South submesh=0 material=labels texture=SouthTex",
                         "draw South submesh=0 material=labels texture=SouthTex",
                     }));
}

TEST_F(SceneWalkTest, AfterRenderDrawsGoIntoTheCamerasTargetAndOutsideOntoTheScreen) {
    Camera* cam = MakeCamera("Mini", 0);
    auto rt = std::make_shared<RenderTexture>(16, 16, 0);
    rt->setName("MiniRT");
    cam->setTargetTexture(rt);
    // The overlay sits on the camera's own object, so its hook runs when that camera has rendered.
    auto* overlay = cam->sceneObject()->AddComponent<FrameOverlay>();
    overlay->material = MakeMaterial("frame", "Lines/Colored Blended");
    MakeRenderer("Board", Vec3(0, 0, 0), MakeMaterial("board"));

    Step();
    // The immediate line comes after the board and before "end camera", so it still goes into
    // MiniRT.
    EXPECT_EQ(Drawn(device),
              (std::vector<std::string>{
                  "camera Mini target=MiniRT size=16x16 clear=Skybox color=(0.19, 0.30, 0.47, 0.00)",
                  "draw Board submesh=0 material=board texture=stone",
                  "immediate lines vertices=2 material=frame pass=0",
                  "end camera",
              }));

    // Outside a camera render the screen is the target.
    EXPECT_EQ(device.target(), nullptr) << "the frame ends on the screen";
    device.ClearLog();
    // Called by hand with no camera rendering. The device is pointed at the screen with a full
    // viewport before the draw, so nothing of the earlier 16x16 target is left over.
    overlay->OnPostRender();
    EXPECT_EQ(device.log(), (std::vector<std::string>{"target screen", "viewport 0 0 320 200",
                                                      "immediate lines vertices=2 material=frame pass=0"}));
}

TEST_F(SceneWalkTest, ADisabledCameraRendersOnRequestIntoItsTarget) {
    Camera* cam = MakeCamera("Capture", 0);
    auto rt = std::make_shared<RenderTexture>(8, 8, 0);
    rt->setName("CaptureRT");
    cam->setTargetTexture(rt);
    cam->setEnabled(false);
    MakeRenderer("Hero", Vec3(0, 0, 0), MakeMaterial("skin"));
    Step();
    // A frame skips the disabled camera altogether, without even a camera line.
    EXPECT_TRUE(Drawn(device).empty());
    device.ClearLog();
    cam->Render();
    EXPECT_EQ(Drawn(device),
              (std::vector<std::string>{
                  "camera Capture target=CaptureRT size=8x8 clear=Skybox color=(0.19, 0.30, 0.47, 0.00)",
                  "draw Hero submesh=0 material=skin texture=stone",
                  "end camera",
              }));
    // The skipped frame was not counted, so the explicit Render is the first.
    EXPECT_EQ(cam->renderCount(), 1);
}

// From the camera at z = -10 the opaque quads lie 10, 15 and 30 units away and are drawn in that
// order. Queue 3000 puts the glass after them, at distances 40, 20, 20 and 11. Sorting order
// decides only between equal distances: GlassNear has order 0 and still comes after the tied pair
// with orders 1 and 2.
TEST_F(SceneWalkTest, OpaqueFrontToBackTransparentBackToFront) {
    MakeCamera("Cam", 0, Vec3(0, 0, -10));
    auto opaque = MakeMaterial("opaque");
    auto glass = MakeMaterial("glass", "Toon/Transparent", 3000);
    // Made in an order that matches neither sort.
    MakeRenderer("OpaqueMid", Vec3(0, 0, 5), opaque);
    MakeRenderer("GlassNear", Vec3(0, 0, 1), glass);
    MakeRenderer("OpaqueFar", Vec3(0, 0, 20), opaque);
    MakeRenderer("GlassFar", Vec3(0, 0, 30), glass);
    MakeRenderer("OpaqueNear", Vec3(0, 0, 0), opaque);
    // B is made first but has the higher sorting order, so creation order alone would give the
    // wrong result.
    MeshRenderer* tieB = MakeRenderer("GlassTieB", Vec3(0, 0, 10), glass);
    MeshRenderer* tieA = MakeRenderer("GlassTieA", Vec3(0, 0, 10), glass);
    tieB->setSortingOrder(2);
    tieA->setSortingOrder(1);
    Step();
    std::vector<std::string> names;
    for (const std::string& l : device.Lines("draw ")) {
        // The name starts after the five characters of "draw " and ends at the next space. For
        // "draw OpaqueMid submesh=0" that space is at 14, so 14 - 5 = 9 characters are taken.
        // Object names here must not contain spaces.
        names.push_back(l.substr(5, l.find(' ', 5) - 5));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"OpaqueNear", "OpaqueMid", "OpaqueFar", "GlassFar",
                                               "GlassTieA", "GlassTieB", "GlassNear"}));
}

TEST_F(SceneWalkTest, OverlayCanvasesAfterAllCamerasBySortingOrderWithMaskLevels) {
    MakeCamera("Cam", 0);
    auto makeCanvas = [](const std::string& name, int order) {
        SceneObject* o = SceneObject::Create(name);
        o->AddComponent<Canvas>()->setSortingOrder(order);
        return o;
    };
    auto addImage = [](const std::string& name, SceneObject* parent) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetParent(parent->transform(), false);
        o->AddComponent<Image>();
        return o;
    };
    // Top is made first but has order 10, so it is drawn after Bottom with order -5.
    SceneObject* top = makeCanvas("Top", 10);
    SceneObject* bottom = makeCanvas("Bottom", -5);
    addImage("TopImage", top);
    SceneObject* panel = addImage("Panel", bottom);
    // A hidden mask graphic still has to be drawn for the stencil, hence "nocolor" in the expected
    // lines. Panel raises the level from 0 to 1, Clipped is tested against 1, and a second Panel
    // draw lowers it again. After, a sibling of Panel, is then back at level 0.
    panel->AddComponent<Mask>()->showMaskGraphic = false;
    addImage("Clipped", panel);
    addImage("After", bottom);

    Step();
    const std::vector<std::string> drawn = Drawn(device);
    const std::vector<std::string> want = {
        "camera Cam target=screen size=320x200 clear=Skybox color=(0.19, 0.30, 0.47, 0.00)",
        "end camera",
        "ui Panel material=Default UI Material texture=none stencil=0 increment nocolor",
        "ui Clipped material=Default UI Material texture=none stencil=1",
        "ui Panel material=Default UI Material texture=none stencil=1 decrement nocolor",
        "ui After material=Default UI Material texture=none stencil=0",
        "ui TopImage material=Default UI Material texture=none stencil=0",
    };
    EXPECT_EQ(drawn, want);
}

TEST_F(SceneWalkTest, UploadsOnlyOnFirstUseAndAfterAChange) {
    MakeCamera("Cam", 0);
    MakeRenderer("Chunk", Vec3(0, 0, 0), MakeMaterial("terrain"));
    struct Case {
        const char* what;
        std::function<void()> change;
        int textures;
        int meshes;
    };
    // The rows build on each other: each change is made to what the previous row left behind, so
    // their order matters. A row expects uploads for its own change and none for earlier ones. The
    // filter mode alters how the texture is sampled, not its pixels, so nothing is sent for it.
    const Case cases[] = {
        {"first use", [] {}, 1, 1},
        {"unchanged", [] {}, 0, 0},
        {"texture applied", [this] { texture->Apply(); }, 1, 0},
        {"filter changed", [this] { texture->setFilterMode(FilterMode::Point); }, 0, 0},
        {"mesh changed", [this] { quad->SetColors32(std::vector<Color32>(4, Color32(1, 2, 3, 4))); }, 0, 1},
        {"unchanged again", [] {}, 0, 0},
    };
    for (const Case& c : cases) {
        c.change();
        Step();
        // The counters cover the latest frame, so they need no reset between rows.
        EXPECT_EQ(device.counters().textureUploads, c.textures) << c.what;
        EXPECT_EQ(device.counters().meshUploads, c.meshes) << c.what;
        EXPECT_EQ(device.counters().draws, 1) << c.what;
    }
}

TEST_F(SceneWalkTest, AnUnknownShaderWarnsOnceOverManyFrames) {
    MakeCamera("Cam", 0);
    MakeRenderer("Odd", Vec3(0, 0, 0), MakeMaterial("odd", "Custom/Sparkle"));
    MakeRenderer("Odd2", Vec3(0, 0, 0), MakeMaterial("odd2", "Custom/Sparkle"));
    // The capture starts after both materials exist, so the warning it counts comes from the
    // frames themselves.
    vtest::LogCapture log;
    Steps(5);
    // Two materials name the same shader, so the warning is given once per shader name, not per
    // material or frame.
    EXPECT_EQ(log.count("Custom/Sparkle"), 1u) << log.all();
    // Two renderers over five frames; the log keeps the draws of all of them.
    EXPECT_EQ(device.Lines("draw ").size(), 10u) << "it is still drawn";
}

TEST_F(SceneWalkTest, WithoutADeviceEveryHookStillRuns) {
    // Undoes the device that SetUp installed.
    RenderDevice::SetCurrent(nullptr);
    Camera* cam = MakeCamera("Cam", 0);
    // Its material stays null here; the step has to get through the overlay's immediate drawing
    // with neither device nor material.
    auto* overlay = cam->sceneObject()->AddComponent<FrameOverlay>();
    MeshRenderer* r = MakeRenderer("Seen", Vec3(0, 0, 0), MakeMaterial("m"));
    // The camera stands at z = -10 and looks along +z, so this quad is 40 units behind it. Culling
    // is done without a device too, so its hook must not run.
    MeshRenderer* away = MakeRenderer("Behind", Vec3(0, 0, -50), MakeMaterial("m"));
    auto* probe = r->sceneObject()->AddComponent<WillRenderProbe>();
    auto* awayProbe = away->sceneObject()->AddComponent<WillRenderProbe>();
    Step();
    EXPECT_EQ(probe->seenBy, std::vector<std::string>{"Cam"});
    EXPECT_TRUE(awayProbe->seenBy.empty()) << "out of view by its world box";
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(cam->renderCount(), 1);
    (void)overlay;
}

TEST_F(SceneWalkTest, WorldAndCameraCanvasesDrawWithTheCamerasThatSeeThem) {
    Camera* board = MakeCamera("Board", 0);
    // Board sees layer 0 and Hud sees layer 5, so no canvas is seen by both.
    board->setCullingMask(1 << 0);
    Camera* hud = MakeCamera("Hud", 1);
    hud->setCullingMask(1 << 5);
    hud->setClearFlags(CameraClearFlags::Depth);
    auto canvasWith = [](const std::string& name, RenderMode mode, int layer) {
        SceneObject* o = SceneObject::Create(name);
        o->setLayer(layer);
        Canvas* c = o->AddComponent<Canvas>();
        c->renderMode = mode;
        SceneObject* child = SceneObject::Create(name + "Label");
        // The child gets the same layer as its canvas, so the culling masks treat the two alike.
        child->setLayer(layer);
        child->transform()->SetParent(o->transform(), false);
        child->AddComponent<Image>();
        return c;
    };
    canvasWith("World", RenderMode::WorldSpace, 0);
    Canvas* ofHud = canvasWith("HudCanvas", RenderMode::ScreenSpaceCamera, 5);
    // Ties the canvas to this camera, so its label is drawn between Hud's camera lines.
    ofHud->setWorldCamera(hud);
    canvasWith("Overlay", RenderMode::ScreenSpaceOverlay, 5);

    Step();
    // The world canvas is drawn inside Board's render. The overlay canvas belongs to no camera and
    // comes after the last "end camera", although it shares layer 5 with Hud.
    EXPECT_EQ(Drawn(device),
              (std::vector<std::string>{
                  "camera Board target=screen size=320x200 clear=Skybox color=(0.19, 0.30, 0.47, 0.00)",
                  "ui WorldLabel material=Default UI Material texture=none stencil=0",
                  "end camera",
                  "camera Hud target=screen size=320x200 clear=Depth color=(0.19, 0.30, 0.47, 0.00)",
                  "ui HudCanvasLabel material=Default UI Material texture=none stencil=0",
                  "end camera",
                  "ui OverlayLabel material=Default UI Material texture=none stencil=0",
              }));
}
