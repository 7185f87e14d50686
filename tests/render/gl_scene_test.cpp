// The scene walk on the GL device: a camera renders into a render texture, a raw image shows it
// on the screen, and Texture2D::ReadPixels reads it back, also after a CPU write to the texture.
#include <gtest/gtest.h>

#include <memory>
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
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenFrame.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "render/GlTestSupport.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

class GlSceneTest : public vtest::GlFixture<vtest::EngineTest> {
protected:
};

TEST_F(GlSceneTest, RenderTextureRoundTrip) {
    Screen::SetResolution(64, 64);
    auto rt = std::make_shared<RenderTexture>(32, 32, 24);
    rt->setFilterMode(FilterMode::Point);

    // A red square in front of a camera that clears to blue, drawing into the texture.
    auto quad = std::make_shared<Mesh>("square");
    quad->SetVertices({Vec3(-1, -1, 0), Vec3(-1, 1, 0), Vec3(1, 1, 0), Vec3(1, -1, 0)});
    quad->SetTriangles({0, 1, 2, 0, 2, 3});
    quad->RecalculateBounds();
    auto red = std::make_shared<Material>(Shader::Find("vkta/Unlit"));
    red->setColor(Color(1, 0, 0, 1));
    SceneObject* square = SceneObject::Create("Square");
    square->AddComponent<MeshFilter>()->setSharedMesh(quad);
    square->AddComponent<MeshRenderer>()->setSharedMaterial(red);
    square->transform()->setPosition(Vec3(0, 0, 5));

    SceneObject* eye = SceneObject::Create("Eye");
    auto* camera = eye->AddComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(2.0f);
    camera->setClearFlags(CameraClearFlags::SolidColor);
    camera->setBackgroundColor(Color(0, 0, 1, 1));
    camera->setTargetTexture(rt);

    // The texture on the whole screen.
    SceneObject* canvas = SceneObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* view = SceneObject::CreateWith<RectTransform>("View");
    view->transform()->SetParent(canvas->transform(), false);
    static_cast<RectTransform*>(view->transform())->setSizeDelta(Vec2(64, 64));
    view->AddComponent<RawImage>()->setTexture(rt);

    Step();
    // The CPU mirror: blue border, red middle (the square covers half the view).
    EXPECT_EQ(rt->GetPixel(1, 1), Color32(0, 0, 255, 255));
    EXPECT_EQ(rt->GetPixel(16, 16), Color32(255, 0, 0, 255));
    EXPECT_EQ(rt->GetPixel(9, 16), Color32(255, 0, 0, 255));
    EXPECT_EQ(rt->GetPixel(7, 16), Color32(0, 0, 255, 255));

    // Texture2D::ReadPixels of the active render texture.
    Texture2D copy(32, 32, TextureFormat::RGBA32, false);
    RenderTexture::setActive(rt);
    copy.ReadPixels(Rect(0, 0, 32, 32), 0, 0);
    RenderTexture::setActive(static_cast<RenderTexture*>(nullptr));
    EXPECT_EQ(copy.GetPixels32(), rt->pixels());

    // The screen shows the texture, two screen pixels per texel.
    std::vector<Color32> screen;
    ScreenFrame::Read(0, 0, 64, 64, screen);
    EXPECT_EQ(screen[static_cast<size_t>(32 * 64 + 32)], Color32(255, 0, 0, 255));
    EXPECT_EQ(screen[static_cast<size_t>(2 * 64 + 2)], Color32(0, 0, 255, 255));

    // With the camera off, a CPU write is what the next frame shows.
    camera->setEnabled(false);
    rt->SetPixel(1, 1, Color32(0, 255, 0, 255));
    Step();
    ScreenFrame::Read(0, 0, 64, 64, screen);
    EXPECT_EQ(screen[static_cast<size_t>(2 * 64 + 2)], Color32(0, 255, 0, 255));
    EXPECT_EQ(rt->GetPixel(1, 1), Color32(0, 255, 0, 255));
    EXPECT_TRUE(vtest::MatchesGolden("render_texture_round_trip", 64, 64, screen));
}

} // namespace
