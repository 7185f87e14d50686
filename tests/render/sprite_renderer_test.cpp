// Sprite renderers in the scene walk: the quad of the sprite's rectangle with its flips, its texture
// and colour in the draw, the default material, sorting, uploads, and the picture on the GL device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/bundle/SpriteRenderer.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/ScreenFrame.h"
#include "engine/render/gl/GlDevice.h"
#include "render/GlTestSupport.h"
#include "render/RenderTestSupport.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// A 4 × 2 texture: the left half yellow, the right half four colours (red, green / blue, white),
// so a sprite of the right half shows which texel went where.
std::shared_ptr<Texture2D> Sheet() {
    auto t = std::make_shared<Texture2D>(4, 2, TextureFormat::RGBA32, false);
    t->setName("sheet");
    t->setFilterMode(FilterMode::Point);
    t->SetPixels32({Color32(255, 255, 0, 255), Color32(255, 255, 0, 255), Color32(255, 0, 0, 255),
                    Color32(0, 255, 0, 255), Color32(255, 255, 0, 255), Color32(255, 255, 0, 255),
                    Color32(0, 0, 255, 255), Color32(255, 255, 255, 255)});
    t->Apply();
    return t;
}

class SpriteRendererTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        Screen::SetResolution(64, 64);
        sheet = Sheet();
        // The right half, 1 × 1 world units, pivot in its middle.
        sprite = Sprite::Create(sheet, Rect(2, 0, 2, 2), Vec2(0.5f, 0.5f), 2.0f);
        sprite->setName("tile");
    }

    Camera* MakeCamera() {
        Camera* c = rtest::Place("Eye", Vec3(0, 0, -10))->AddComponent<Camera>();
        c->setOrthographic(true);
        c->setOrthographicSize(2.0f);
        c->setClearFlags(CameraClearFlags::SolidColor);
        c->setBackgroundColor(Color(0, 0, 0, 1));
        return c;
    }
    SpriteRenderer* MakeSprite(const std::string& name, Vec3 position) {
        SpriteRenderer* r = rtest::Place(name, position)->AddComponent<SpriteRenderer>();
        r->setSprite(sprite);
        return r;
    }

    std::shared_ptr<Texture2D> sheet;
    std::shared_ptr<Sprite> sprite;
};

class SpriteWalkTest : public SpriteRendererTest {
protected:
    void SetUp() override {
        SpriteRendererTest::SetUp();
        RenderDevice::SetCurrent(&device);
    }
    void TearDown() override {
        RenderDevice::SetCurrent(nullptr);
        SpriteRendererTest::TearDown();
    }
    RecordingDevice device;
};

} // namespace

TEST_F(SpriteWalkTest, QuadShowsTheSpritesRectangleAroundItsPivotMirroredByFlips) {
    Camera* camera = MakeCamera();
    SpriteRenderer* r = MakeSprite("Tile", Vec3(0, 0, 0));
    // Corners in the order bottom-left, top-left, top-right, bottom-right of the unflipped quad.
    struct Case {
        bool flipX, flipY;
        float left, bottom; // where the first corner lands
    };
    for (const Case& c : {Case{false, false, -0.5f, -0.5f}, Case{true, false, 0.5f, -0.5f},
                          Case{false, true, -0.5f, 0.5f}, Case{true, true, 0.5f, 0.5f}}) {
        SCOPED_TRACE(::testing::Message() << "flipX=" << c.flipX << " flipY=" << c.flipY);
        r->setFlipX(c.flipX);
        r->setFlipY(c.flipY);
        const RendererMesh m = r->MeshForCamera(*camera);
        ASSERT_TRUE(m.mesh);
        ASSERT_EQ(m.mesh->vertices().size(), 4u);
        rtest::Near(m.mesh->vertices()[0], Vec3(c.left, c.bottom, 0));
        rtest::Near(m.mesh->vertices()[2], Vec3(-c.left, -c.bottom, 0));
        // The texture rectangle stays with the corners: (2, 0)-(4, 2) of a 4 × 2 texture.
        EXPECT_EQ(m.mesh->uv(0)[0], Vec2(0.5f, 0.0f));
        EXPECT_EQ(m.mesh->uv(0)[2], Vec2(1.0f, 1.0f));
        EXPECT_EQ(m.mainTexture, std::static_pointer_cast<Texture>(sheet));
    }

    // A pivot off the middle moves the quad; bounds follow the transform's rotation and scale.
    auto corner = Sprite::Create(sheet, Rect(2, 0, 2, 2), Vec2(0.0f, 0.0f), 2.0f);
    r->setSprite(corner);
    r->setFlipX(false);
    r->setFlipY(false);
    r->transform()->setPosition(Vec3(3, 0, 0));
    r->transform()->setLocalScale(Vec3(2, 2, 2));
    r->transform()->setEulerAngles(Vec3(0, 0, 90));
    const Bounds b = r->bounds();
    rtest::Near(b.min(), Vec3(1, 0, 0));
    rtest::Near(b.max(), Vec3(3, 2, 0));

    r->setSprite(nullptr);
    EXPECT_FALSE(r->MeshForCamera(*camera).mesh);
    rtest::Near(r->bounds().center, Vec3(3, 0, 0));
}

TEST_F(SpriteWalkTest, DrawnWithItsTextureAndColourSortedLikeOtherRenderers) {
    MakeCamera();
    // At one distance, sorting layer then order decide; a farther sprite is drawn first (back to
    // front, as the default material is transparent).
    SpriteRenderer* front2 = MakeSprite("Order2", Vec3(0, 0, 0));
    front2->setSortingOrder(2);
    SpriteRenderer* front0 = MakeSprite("Order0", Vec3(0, 0, 0));
    front0->setSortingOrder(0);
    SpriteRenderer* layer = MakeSprite("Layer1", Vec3(0, 0, 0));
    layer->setSortingLayerID(1);
    layer->setSortingOrder(-5);
    SpriteRenderer* far = MakeSprite("Far", Vec3(0, 0, 5));
    far->setColor(Color(1, 0, 0, 0.5f));
    // Its own material wins over the default one, the sprite's texture over the material's.
    auto own = std::make_shared<Material>(Shader::Find("Standard"));
    own->setName("lit");
    own->setMainTexture(std::make_shared<Texture2D>(2, 2));
    own->setRenderQueue(Shader::kQueueTransparent);
    front0->setSharedMaterial(own);
    SpriteRenderer* empty = MakeSprite("NoSprite", Vec3(0, 0, 0));
    empty->setSprite(nullptr);

    Step();
    EXPECT_EQ(device.Lines("draw "),
              (std::vector<std::string>{
                  "draw Far submesh=0 material=Sprites-Default texture=sheet color=(1.00, 0.00, 0.00, 0.50)",
                  "draw Order0 submesh=0 material=lit texture=sheet",
                  "draw Order2 submesh=0 material=Sprites-Default texture=sheet",
                  "draw Layer1 submesh=0 material=Sprites-Default texture=sheet",
              }));
    EXPECT_TRUE(far->isVisible());
    EXPECT_FALSE(empty->isVisible());
}

TEST_F(SpriteWalkTest, UploadsOnlyWhenTheQuadChanged) {
    MakeCamera();
    SpriteRenderer* r = MakeSprite("Tile", Vec3(0, 0, 0));
    Step();
    EXPECT_EQ(device.counters().meshUploads, 1);
    EXPECT_EQ(device.counters().textureUploads, 1);
    // A colour or a move changes no vertex.
    r->setColor(Color(0, 1, 0, 1));
    r->transform()->setPosition(Vec3(1, 0, 0));
    Step();
    EXPECT_EQ(device.counters().meshUploads, 0);
    EXPECT_EQ(device.counters().textureUploads, 0);
    r->setFlipX(true);
    Step();
    EXPECT_EQ(device.counters().meshUploads, 1);
    Step();
    EXPECT_EQ(device.counters().meshUploads, 0);
}

namespace {
class GlSpriteTest : public vtest::GlFixture<SpriteRendererTest> {
protected:
};
} // namespace

TEST_F(GlSpriteTest, SpritesWithFlipsAndColour) {
    MakeCamera();
    // 16 screen pixels per world unit: the left sprite covers x 8..24, y 24..40.
    MakeSprite("Plain", Vec3(-1, 0, 0));
    SpriteRenderer* flipped = MakeSprite("Flipped", Vec3(1, 0, 0));
    flipped->setFlipX(true);
    flipped->setColor(Color(1, 1, 1, 0.5f));
    SpriteRenderer* tinted = MakeSprite("Tinted", Vec3(0, -1.25f, 0));
    tinted->setFlipY(true);
    tinted->setColor(Color(0, 1, 1, 1));
    Step();

    std::vector<Color32> screen;
    ScreenFrame::Read(0, 0, 64, 64, screen);
    auto at = [&](int x, int y) { return screen[static_cast<size_t>(y * 64 + x)]; };
    // The plain sprite: each quarter one texel of the right half, never the yellow left half.
    EXPECT_EQ(at(12, 28), Color32(255, 0, 0, 255));
    EXPECT_EQ(at(20, 28), Color32(0, 255, 0, 255));
    EXPECT_EQ(at(12, 36), Color32(0, 0, 255, 255));
    EXPECT_EQ(at(20, 36), Color32(255, 255, 255, 255));
    // Mirrored left to right and half transparent over black.
    EXPECT_NEAR(at(44, 28).g, 128, 2);
    EXPECT_EQ(at(44, 28).r, 0);
    EXPECT_NEAR(at(52, 28).r, 128, 2);
    // Mirrored top to bottom and tinted cyan: the white texel at the bottom right stays cyan.
    EXPECT_EQ(at(36, 8), Color32(0, 255, 255, 255));
    EXPECT_EQ(at(28, 16), Color32(0, 0, 0, 255));
    EXPECT_TRUE(vtest::MatchesGolden("sprites_flips_colour", 64, 64, screen));
}
