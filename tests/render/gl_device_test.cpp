// The GL device drawn into directly: golden pictures of a triangle and textured quads, uploads only
// on change, render textures as targets and textures with their CPU mirror, and the built-in
// programs by shader name.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/ScreenFrame.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/render/gl/GlPrograms.h"
#include "render/GlTestSupport.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Tests call Begin, then Draw as often as needed, then End; only after that do they read the
// pixels and the counters. The counters cover a single frame, which is why a repeated frame can
// expect 0 uploads.
class GlDeviceTest : public vtest::GlFixture<vtest::EngineTest> {
protected:

    // A frame whose screen is cleared to `background`; the view maps [-1, 1]² onto it.
    void Begin(int w, int h, Color background = Color(0.0f, 0.0f, 0.0f, 1.0f), const RenderTexture* target = nullptr) {
        device_->BeginFrame(FrameInfo{w, h, 0.0f, frame_++});
        ViewSetup v;
        v.name = "Camera";
        v.target = target;
        // A render texture is covered whole by its own size; `w` and `h` set the viewport only
        // when drawing to the screen.
        v.viewport = PixelRect{0, 0, target ? target->width() : w, target ? target->height() : h};
        v.clear = kClearColor | kClearDepth;
        v.clearColor = background;
        device_->BeginView(v);
    }
    void End() {
        device_->EndView();
        device_->EndFrame();
    }
    // Reads the framebuffer as drawn, alpha included, with pixel (x, y) at y * w + x. Within the
    // tests `Screen(w, h)` is this method, while `Screen::SetResolution` still finds the engine's
    // class, since lookup before `::` ignores functions.
    std::vector<Color32> Screen(int w, int h) {
        std::vector<Color32> px;
        device_->ReadPixels(nullptr, PixelRect{0, 0, w, h}, px);
        return px;
    }
    // The draw holds plain pointers, so the caller keeps the mesh, material and texture alive.
    void Draw(const Mesh& mesh, const Material* material, const Texture* main = nullptr) {
        MeshDraw d;
        d.name = "thing";
        d.mesh = &mesh;
        d.material = material;
        d.mainTexture = main;
        device_->DrawMesh(d);
    }

    int64_t frame_ = 0;
};

// Red is bottom-left, green bottom-right and blue at the apex, so a flipped or mirrored picture
// shows in the colours.
std::shared_ptr<Mesh> Triangle() {
    auto m = std::make_shared<Mesh>("triangle");
    m->SetVertices({Vec3(-0.8f, -0.8f, 0.0f), Vec3(0.8f, -0.8f, 0.0f), Vec3(0.0f, 0.8f, 0.0f)});
    m->SetColors32({Color32(255, 0, 0, 255), Color32(0, 255, 0, 255), Color32(0, 0, 255, 255)});
    m->SetTriangles({0, 1, 2});
    return m;
}

// A quad over [-s, s]² with uv (0, 0) at the bottom-left, as one quad-topology sub-mesh.
std::shared_ptr<Mesh> Quad(float s = 1.0f) {
    auto m = std::make_shared<Mesh>("quad");
    m->SetVertices({Vec3(-s, -s, 0), Vec3(-s, s, 0), Vec3(s, s, 0), Vec3(s, -s, 0)});
    m->SetUVs(0, {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    m->SetIndices({0, 1, 2, 3}, MeshTopology::Quads, 0);
    return m;
}

// 4 × 4 texels: a checker of opaque and see-through colours.
std::shared_ptr<Texture2D> Checker(TextureFormat format, FilterMode filter) {
    auto t = std::make_shared<Texture2D>(4, 4, format, false);
    const Color colors[] = {Color(1, 0.2f, 0.1f, 1), Color(0.1f, 0.5f, 1, 0.25f), Color(1, 1, 0.2f, 0.75f),
                            Color(0.2f, 0.9f, 0.3f, 0)};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Row 0 takes colours 0 1 2 3, row 1 takes 2 3 0 1, and then the pattern repeats.
            // Texel (0, 0) is therefore the opaque first colour, which the point-sampling check
            // relies on.
            t->SetPixel(x, y, colors[(x + 2 * y) % 4]);
        }
    }
    t->setFilterMode(filter);
    t->setWrapMode(TextureWrapMode::Clamp);
    // Needed after SetPixel: the device does not pick up texel changes until they are applied.
    t->Apply();
    return t;
}

TEST_F(GlDeviceTest, VertexColouredTriangle) {
    auto mesh = Triangle();
    Material m(Shader::Find("Lines/Colored Blended"));
    Begin(64, 64);
    Draw(*mesh, &m);
    End();
    EXPECT_EQ(device_->counters().draws, 1);
    EXPECT_EQ(device_->counters().meshUploads, 1);
    const auto px = Screen(64, 64);
    EXPECT_TRUE(vtest::MatchesGolden("triangle", 64, 64, px));
    // Bottom-up: the apex (blue) is near the top row, the red corner bottom-left.
    EXPECT_EQ(px[static_cast<size_t>(2 * 64 + 2)].r, 0);
    // On 64 pixels, -0.8 maps to 6.4 and 0.8 to 57.6. The apex is thus at about (32, 57.6), and
    // row 55 lies just below it, where blue dominates.
    const Color32 nearApex = px[static_cast<size_t>(55 * 64 + 32)];
    EXPECT_GT(nearApex.b, 150);
    // Pixel (9, 8) lies just inside the corner at (6.4, 6.4).
    const Color32 nearRed = px[static_cast<size_t>(8 * 64 + 9)];
    EXPECT_GT(nearRed.r, 150);
}

struct QuadCase {
    const char* golden;
    TextureFormat format;
    FilterMode filter;
};

TEST_F(GlDeviceTest, TexturedQuads) {
    const QuadCase cases[] = {
        {"quad_rgba32_bilinear", TextureFormat::RGBA32, FilterMode::Bilinear},
        {"quad_rgba32_point", TextureFormat::RGBA32, FilterMode::Point},
        {"quad_alpha8_bilinear", TextureFormat::Alpha8, FilterMode::Bilinear},
        {"quad_alpha8_point", TextureFormat::Alpha8, FilterMode::Point},
    };
    auto quad = Quad(0.75f);
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.golden);
        auto tex = Checker(c.format, c.filter);
        Material m(Shader::Find("vkta/Unlit"));
        m.setMainTexture(tex);
        m.setRenderQueue(3000); // blended, so alpha shows over the background
        Begin(64, 64, Color(0.1f, 0.1f, 0.3f, 1.0f));
        Draw(*quad, &m, tex.get());
        End();
        const auto px = Screen(64, 64);
        EXPECT_TRUE(vtest::MatchesGolden(c.golden, 64, 64, px));
        if (c.filter == FilterMode::Point) {
            // Point sampling shows the texel's own colour in the middle of its cell.
            const Color32 texel = tex->GetPixel(0, 0);
            // The quad spans pixels 8 to 56, so each of the 4 texels covers 12 pixels. Texel (0,
            // 0) fills 8 to 19, and 14 is its middle.
            const Color32 shown = px[static_cast<size_t>(14 * 64 + 14)];
            // This texel has alpha 1, so nothing of the background shows through. Alpha8 carries
            // no colour of its own and is expected to draw white.
            const Color32 want = c.format == TextureFormat::Alpha8
                                     ? Color32(255, 255, 255, 255)
                                     : Color32(texel.r, texel.g, texel.b, 255);
            EXPECT_NEAR(shown.r, want.r, 2);
            EXPECT_NEAR(shown.g, want.g, 2);
        }
    }
}

TEST_F(GlDeviceTest, UploadsOnlyWhatChanged) {
    auto quad = Quad();
    auto tex = Checker(TextureFormat::RGBA32, FilterMode::Point);
    Material m(Shader::Find("vkta/Unlit"));
    m.setMainTexture(tex);
    // Draws the same quad twice, so a single upload also shows reuse within a frame. The counters
    // are returned by value and stay unchanged when the next frame starts.
    auto frame = [&] {
        Begin(16, 16);
        Draw(*quad, &m, tex.get());
        Draw(*quad, &m, tex.get());
        End();
        return device_->counters();
    };
    RenderCounters c = frame();
    EXPECT_EQ(c.textureUploads, 1);
    EXPECT_EQ(c.meshUploads, 1);
    EXPECT_EQ(c.draws, 2);
    c = frame();
    EXPECT_EQ(c.textureUploads, 0);
    EXPECT_EQ(c.meshUploads, 0);
    // Sampling state is no upload.
    tex->setFilterMode(FilterMode::Bilinear);
    tex->setWrapMode(TextureWrapMode::Repeat);
    EXPECT_EQ(frame().textureUploads, 0);
    tex->SetPixel(0, 0, Color::white());
    EXPECT_EQ(frame().textureUploads, 0); // not applied yet
    tex->Apply();
    EXPECT_EQ(frame().textureUploads, 1);
    // Mesh changes need no Apply: setting the colours alone causes one mesh upload in the next
    // frame.
    quad->SetColors32(std::vector<Color32>(4, Color32(1, 2, 3, 4)));
    c = frame();
    EXPECT_EQ(c.meshUploads, 1);
    EXPECT_EQ(c.textureUploads, 0);
    // A texture made unreadable before its first use still reaches the device.
    auto sealed = Checker(TextureFormat::RGBA32, FilterMode::Point);
    sealed->Apply(false, true);
    Material s(Shader::Find("vkta/Unlit"));
    s.setMainTexture(sealed);
    Begin(16, 16);
    Draw(*quad, &s, sealed.get());
    End();
    EXPECT_EQ(device_->counters().textureUploads, 1);
    const auto px = Screen(16, 16);
    // The frame was cleared to opaque black, so any other colour here shows that the texels
    // arrived.
    EXPECT_NE(px[static_cast<size_t>(2 * 16 + 2)], Color32(0, 0, 0, 255));
}

TEST_F(GlDeviceTest, RenderTextureIsATargetAndATextureWithACpuMirror) {
    auto rt = std::make_shared<RenderTexture>(32, 32, 24);
    ASSERT_TRUE(rt->Create());
    auto mesh = Triangle();
    Material colored(Shader::Find("Lines/Colored Blended"));
    Begin(32, 32, Color(0, 0, 0, 1), rt.get());
    Draw(*mesh, &colored);
    End();
    // The first CPU read brings the picture back.
    std::vector<Color32> direct;
    device_->ReadPixels(rt.get(), PixelRect{0, 0, 32, 32}, direct);
    // `direct` came straight from the device, so equality shows that the CPU mirror holds the same
    // picture.
    EXPECT_EQ(rt->pixels(), direct);
    // The three corner colours each have a single channel at 255, so the channels add up to about
    // 255 anywhere inside the triangle. Pixel (1, 30) lies outside and keeps the clear colour.
    EXPECT_GT(rt->GetPixel(16, 20).b + rt->GetPixel(16, 20).g + rt->GetPixel(16, 20).r, 200);
    EXPECT_EQ(rt->GetPixel(1, 30), Color32(0, 0, 0, 255));

    // A CPU write reaches the texture before it is next sampled.
    rt->SetPixel(1, 30, Color32(255, 0, 255, 255));
    auto quad = Quad();
    // The checks below expect the texture's colours to come through this shader unchanged, not
    // inverted.
    Material blit(Shader::Find("Hidden/Invert"));
    blit.setMainTexture(rt);
    // The full-screen quad puts one texel on each pixel; point filtering then allows exact
    // comparison.
    rt->setFilterMode(FilterMode::Point);
    Begin(32, 32, Color(0, 0, 0, 1));
    Draw(*quad, &blit, rt.get());
    End();
    const auto screen = Screen(32, 32);
    EXPECT_EQ(screen[static_cast<size_t>(30 * 32 + 1)], Color32(255, 0, 255, 255));
    // The single-pixel CPU write must not lose the rest of the picture the device drew.
    EXPECT_EQ(screen[static_cast<size_t>(20 * 32 + 16)], direct[static_cast<size_t>(20 * 32 + 16)]);

    // A block partly outside reads (0, 0, 0, 0) there.
    std::vector<Color32> edge;
    device_->ReadPixels(rt.get(), PixelRect{30, 30, 4, 4}, edge);
    ASSERT_EQ(edge.size(), 16u);
    // Of the 4 × 4 block at (30, 30), only the first two columns and rows lie inside the 32 × 32
    // texture. Index 3 is (33, 30) and index 15 is (33, 33), both outside.
    EXPECT_EQ(edge[0], rt->GetPixel(30, 30));
    EXPECT_EQ(edge[3], Color32(0, 0, 0, 0));
    EXPECT_EQ(edge[15], Color32(0, 0, 0, 0));

    rt->Release();
    // The render texture was the only texture these frames used, so releasing it must empty the
    // device's cache.
    EXPECT_EQ(device_->cachedTextures(), 0u);
}

TEST_F(GlDeviceTest, EveryBuiltInProgramBuildsWithAndWithoutItsKeywords) {
    vtest::LogCapture log;
    auto quad = Quad(0.5f);
    for (const std::string& name : BuiltinShaders::Names()) {
        bool known = false;
        GlPrograms::LookOf(name, known);
        EXPECT_TRUE(known) << name;
        for (bool keywords : {false, true}) {
            SCOPED_TRACE(name + (keywords ? " with keywords" : ""));
            Material m(Shader::Find(name));
            if (keywords) {
                // Both keywords go onto every shader, whether or not its program uses them.
                m.EnableKeyword("GRID_ON");
                m.EnableKeyword("ADVANCE_BLEND");
            }
            Begin(8, 8);
            Draw(*quad, &m);
            End();
            EXPECT_EQ(device_->counters().draws, 1);
        }
    }
    // A draw count of 1 is not enough, because an unknown shader is drawn too, with a fallback.
    // The empty list and the clean log show that each name got its own program.
    EXPECT_TRUE(device_->unknownShaders().empty());
    EXPECT_FALSE(log.containsAt(LogLevel::Error, "render:")) << log.all();
}

TEST_F(GlDeviceTest, AnUnknownShaderWarnsOnceAndDrawsUnlit) {
    vtest::LogCapture log;
    auto quad = Quad();
    Material m(Shader::Find("Legacy/Whatever"));
    m.setColor(Color(0, 1, 0, 1));
    Material odd(Shader::Find("Legacy/Whatever"));
    odd.setColor(Color(0, 1, 0, 1));
    // The line break and `#error` would stop the shader from compiling if the keyword were copied
    // into its source as it is. The test expects no render error.
    odd.EnableKeyword("NOT AN IDENTIFIER\n#error");
    for (int i = 0; i < 3; ++i) {
        Begin(8, 8);
        Draw(*quad, &m);
        Draw(*quad, &odd);
        End();
    }
    // Six draws with two materials over three frames give one warning, so it is tied to the shader
    // name, not to the material or frame.
    EXPECT_EQ(log.count("Legacy/Whatever"), 1u);
    // Index 27 is pixel (3, 3) of the 8 × 8 screen, close to the middle.
    EXPECT_EQ(Screen(8, 8)[27], Color32(0, 255, 0, 255));
    EXPECT_FALSE(log.containsAt(LogLevel::Error, "render:")) << log.all();
}

TEST_F(GlDeviceTest, MissingMaterialValuesComeFromTheGlobals) {
    auto quad = Quad();
    Material m(Shader::Find("vkta/Unlit"));
    // The material has set no colour yet, so the first frame must show this red.
    Shader::SetGlobalColor("_Color", Color(1, 0, 0, 1));
    Begin(8, 8);
    Draw(*quad, &m);
    End();
    EXPECT_EQ(Screen(8, 8)[27], Color32(255, 0, 0, 255));
    m.setColor(Color(0, 0, 1, 1)); // the material's own value wins
    Begin(8, 8);
    Draw(*quad, &m);
    End();
    EXPECT_EQ(Screen(8, 8)[27], Color32(0, 0, 255, 255));
}

TEST_F(GlDeviceTest, AScreenshotHoldsWhatTheScreenShowed) {
    Screen::SetResolution(48, 32);
    auto mesh = Triangle();
    Material m(Shader::Find("Lines/Colored Blended"));
    // The pass captures the mesh and material by reference, so Step has to run while they are in
    // scope.
    engine().SetRenderPass([&] {
        Begin(48, 32, Color(0.2f, 0.3f, 0.4f, 1.0f));
        Draw(*mesh, &m);
        End();
    });
    const std::string path = temp().file("shots/frame.png");
    std::filesystem::create_directories(temp().file("shots"));
    // The request must precede Step, because the file is written along with that frame.
    ScreenFrame::RequestScreenshot(path);
    Step();
    int w = 0, h = 0;
    std::vector<Color32> decoded;
    ASSERT_TRUE(vtest::DecodePngFile(path, w, h, decoded));
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 32);
    // Holds for alpha as well, since the background and the triangle are both opaque.
    EXPECT_EQ(decoded, Screen(48, 32));
    // Texture reads of the screen see the same frame.
    std::vector<Color32> block;
    // The block starts at (40, 28) on a 48 × 32 screen, so 8 of its 16 columns and 4 of its 8 rows
    // are inside. Index 15 is column 55, beyond the last column, 47.
    ScreenFrame::Read(40, 28, 16, 8, block);
    ASSERT_EQ(block.size(), 128u);
    EXPECT_EQ(block[0], decoded[static_cast<size_t>(28 * 48 + 40)]);
    EXPECT_EQ(block[15], Color32(0, 0, 0, 0)); // past the right edge
}

// The default camera clears to a see-through colour; the screen (window, screenshot, texture reads)
// still shows it opaque, while the framebuffer keeps what was drawn.
TEST_F(GlDeviceTest, TheScreenShowsNoTransparency) {
    Screen::SetResolution(8, 4);
    engine().SetRenderPass([&] {
        Begin(8, 4, Color(0.2f, 0.4f, 0.6f, 0.0f));
        End();
    });
    const std::string path = temp().file("clear.png");
    ScreenFrame::RequestScreenshot(path);
    Step();
    // The direct read keeps the clear alpha of 0; the screen read and the screenshot below must
    // give 255 for the same pixels.
    EXPECT_EQ(Screen(8, 4)[0].a, 0);
    std::vector<Color32> shown;
    ScreenFrame::Read(0, 0, 8, 4, shown);
    // The colours are not darkened by the zero alpha: 0.2, 0.4 and 0.6 times 255 give 51, 102 and
    // 153.
    EXPECT_EQ(shown, std::vector<Color32>(32, Color32(51, 102, 153, 255)));
    int w = 0, h = 0;
    std::vector<Color32> decoded;
    ASSERT_TRUE(vtest::DecodePngFile(path, w, h, decoded));
    EXPECT_EQ(decoded, shown);
}


TEST_F(GlDeviceTest, TheGridOverlayTintsTheGroundAndWhiteLeavesItAsItIs) {
    // The expected colour is the ground multiplied by a mix of white and the cell colour, weighted
    // by the cell's alpha. Half red mixes to (1, 0.5, 0.5), which turns the ground (128, 204, 102)
    // into (128, 102, 51).
    struct Case {
        const char* what;
        Color cell;
        Color32 want;
    };
    // The ground is the cleared background (0.5, 0.8, 0.4).
    const Case cases[] = {
        {"opaque white, every cell's colour at the start", Color(1, 1, 1, 1), Color32(128, 204, 102, 255)},
        {"see-through white, a freshly built overlay", Color(1, 1, 1, 0), Color32(128, 204, 102, 255)},
        {"opaque red", Color(1, 0, 0, 1), Color32(128, 0, 0, 255)},
        {"half red", Color(1, 0, 0, 0.5f), Color32(128, 102, 51, 255)},
    };
    auto quad = Quad(0.75f);
    Material m(Shader::Find("vkta/GridOverlay"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recolours the same mesh for each case, so the new vertex colours must reach the device
        // every time.
        quad->SetColors(std::vector<Color>(4, c.cell));
        Begin(16, 16, Color(0.5f, 0.8f, 0.4f, 1.0f));
        Draw(*quad, &m);
        End();
        const auto px = Screen(16, 16);
        const Color32 shown = px[static_cast<size_t>(8 * 16 + 8)];
        EXPECT_NEAR(shown.r, c.want.r, 2);
        EXPECT_NEAR(shown.g, c.want.g, 2);
        EXPECT_NEAR(shown.b, c.want.b, 2);
        // The quad spans pixels 2 to 14, so the corner pixel shows bare ground, whose green is 0.8
        // * 255 = 204.
        const Color32 outside = px[0];
        EXPECT_NEAR(outside.g, 204, 2) << "the ground beside the quad";
    }
}

} // namespace
