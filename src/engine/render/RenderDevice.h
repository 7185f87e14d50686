#pragma once
// What a drawing backend offers the scene: targets, clears and draws, nothing about the scene.
//
// The scene walk (SceneRenderer) decides what is drawn, in which order, into which target and with
// which matrices; a device only decides how. Two devices exist: a recording device that writes one
// text line per command (tests see what would be drawn without any GL), and the pixel device on
// OpenGL ES 3.0 in render/gl/. Nothing outside render/gl/ calls GL.
//
// Conventions every device keeps:
// - Pixel coordinates and read-back rows are bottom-up (row 0 is the bottom row), as in textures.
// - Uploads only on change: a Texture2D is uploaded on first use and again when its uploadCount()
//   changed; a mesh's buffers on first use and again when its version() changed. Filter and wrap
//   modes are sampling state and need no upload. An unchanged frame uploads nothing.
// - Render textures keep CPU pixels (RenderTexture::pixels()). Once a device draws into one it
//   calls RenderTexture::MarkDrawn(); the texture's next CPU read then calls ReadBack once. A CPU
//   write raises RenderTexture::cpuVersion(); a device that sees a version other than the one it
//   last held uploads the CPU pixels before the next draw that targets or samples the texture.
// - Counters are per frame: BeginFrame zeroes them; they hold until the next BeginFrame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/ui/UIVertex.h"

namespace engine {

class Material;
class Mesh;
class RenderTexture;
class Texture;

// A block of pixels, origin at the bottom-left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect& a, const PixelRect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// Buffers a clear touches (bit set).
enum ClearMask : unsigned {
    kClearNone = 0,
    kClearColor = 1u << 0,
    kClearDepth = 1u << 1,
    kClearStencil = 1u << 2,
};

// What a frame starts with.
struct FrameInfo {
    int screenWidth = 0;
    int screenHeight = 0;
    float time = 0.0f; // game time in seconds, for shaders that animate
    int64_t frame = 0;
};

// The light a lit shader sees during one view.
struct ViewLighting {
    bool hasDirectional = false;
    Vec3 direction{0.0f, 0.0f, 1.0f}; // the light travels along it (its object's forward)
    Color color = Color::white();
    float intensity = 1.0f;
    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
};

// One camera's view: target, viewport, clear and the camera's matrices. The name and the clear
// flags' name exist for the command log.
struct ViewSetup {
    std::string name;                      // the camera's object name
    const RenderTexture* target = nullptr; // null: the screen
    PixelRect viewport;
    unsigned clear = kClearNone;
    std::string clearFlagsName; // "Skybox", "SolidColor", "Depth", "Nothing"
    Color clearColor = Color::clear();
    Mat4 view = Mat4::identity();
    Mat4 projection = Mat4::identity();
    ViewLighting lighting;
};

// One sub-mesh drawn with one material. Matrices map object space to clip space as
// projection × view × model. mainTexture is the material's main texture at the moment of the draw
// (a sprite's own texture for a sprite); tint multiplies the colour drawn (a sprite's colour).
struct MeshDraw {
    std::string name; // the renderer's object name, for the log
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    const Texture* mainTexture = nullptr;
    Color tint = Color::white();
    Mat4 model = Mat4::identity();
    Mat4 view = Mat4::identity();
    Mat4 projection = Mat4::identity();
};

// How a UI element uses the stencil buffer, which holds the nesting level of Masks.
enum class StencilOp : int {
    Keep = 0,      // drawn where the stencil equals stencilLevel (everywhere when the level is 0)
    Increment = 1, // a Mask's graphic: where stencil == stencilLevel, raise it by one
    Decrement = 2, // closing a Mask after its children: where stencil == stencilLevel, lower it
};

// One UI element's mesh. Vertices are in the element's local space; indices are triangles.
struct UiBatch {
    std::string name; // the element's object name, for the log
    const std::vector<UIVertex>* vertices = nullptr;
    const std::vector<int>* indices = nullptr;
    const Material* material = nullptr;
    const Texture* texture = nullptr; // the element's main texture (null: white)
    Color tint = Color::white();      // the element's renderer colour (group alpha in a)
    int stencilLevel = 0;
    StencilOp stencilOp = StencilOp::Keep;
    bool colorWrite = true; // false for a Mask whose graphic is not shown
    Mat4 model = Mat4::identity();
    Mat4 view = Mat4::identity();
    Mat4 projection = Mat4::identity();
};

enum class ImmediateMode : int { Lines = 1, Triangles = 4, Quads = 7 };

struct ImmediateVertex {
    Vec3 position;
    Color color = Color::white();
    Vec2 uv;
};

// Primitives built by immediate-mode drawing between Begin and End. Quads are four vertices each,
// drawn as two triangles.
struct ImmediateBatch {
    ImmediateMode mode = ImmediateMode::Triangles;
    std::vector<ImmediateVertex> vertices;
    const Material* material = nullptr; // null: vertex colours only
    int pass = 0;
    Mat4 model = Mat4::identity();
    Mat4 view = Mat4::identity();
    Mat4 projection = Mat4::identity();
};

struct RenderCounters {
    int draws = 0;
    int textureUploads = 0;
    int meshUploads = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice();

    // The device the engine draws with (null: none; the scene walk then runs its hooks only).
    // A device that is destroyed while current stops being current.
    static RenderDevice* Current();
    static void SetCurrent(RenderDevice* device);

    virtual void BeginFrame(const FrameInfo& frame) = 0;
    virtual void EndFrame() = 0;

    // The target later draws go to (null: the screen), then the viewport within it.
    virtual void SetTarget(const RenderTexture* target) = 0;
    virtual void SetViewport(const PixelRect& viewport) = 0;
    virtual void Clear(unsigned mask, Color color) = 0;

    // A camera's view: sets target and viewport, clears as asked, and holds the lighting until
    // EndView. Draws in between are that camera's.
    virtual void BeginView(const ViewSetup& view) = 0;
    virtual void EndView() = 0;

    virtual void DrawMesh(const MeshDraw& draw) = 0;
    virtual void DrawUi(const UiBatch& batch) = 0;
    virtual void DrawImmediate(const ImmediateBatch& batch) = 0;

    // Copies `rect` of the target (null: the screen) into `out`, rows bottom-up; pixels of the
    // rectangle outside the target read (0, 0, 0, 0). `out` is resized to width × height.
    virtual void ReadPixels(const RenderTexture* target, const PixelRect& rect,
                            std::vector<Color32>& out) = 0;

    // Render-texture mirror: fills `pixels` (width × height, bottom-up) from what the device drew.
    virtual void ReadBack(const RenderTexture& texture, std::vector<Color32>& pixels) = 0;

    // Life of device-side copies. Create and release follow RenderTexture::Create and Release;
    // the Forget calls come from destructors, so a device never keeps a dangling key.
    virtual void CreateRenderTexture(const RenderTexture& texture) = 0;
    virtual void ReleaseRenderTexture(const RenderTexture& texture) = 0;
    virtual void ForgetTexture(const Texture& texture) = 0;
    virtual void ForgetMesh(const Mesh& mesh) = 0;

    // This frame's counters (the last frame's once it ended, until the next BeginFrame).
    virtual RenderCounters counters() const = 0;

    // False for a device whose callers want every renderer on a seen layer drawn, wherever it is
    // (the recording device: tests place objects without minding the view).
    virtual bool cullsOutsideView() const { return true; }
};

} // namespace engine
