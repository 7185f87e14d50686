#pragma once
// The pixel device: draws what the scene walk hands it with OpenGL ES 3.0 into an off-screen
// framebuffer that stands for the screen (RGBA8 with depth and stencil, the screen's size), and
// into one framebuffer per render texture.
//
// Device-side copies follow the engine's assets and are made or refreshed only when they changed:
// a texture when its uploadCount() moved (mip levels made for mip-chained textures), a mesh's
// buffers when its version() moved, a render texture's picture when its CPU pixels were written.
// Shaders are the built-in programs of GlPrograms, by the material's shader name; an unknown name
// is warned about once and drawn unlit.
//
// It needs a current GL context (GlContext) for its whole life, on the thread that made it.
#include <memory>
#include <set>
#include <string>

#include "engine/render/RenderDevice.h"

namespace engine {

class GlContext;

class GlDevice : public RenderDevice {
public:
    // `context` may be null when the caller keeps the context current by itself.
    explicit GlDevice(GlContext* context = nullptr);
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    void BeginFrame(const FrameInfo& frame) override;
    void EndFrame() override;
    void SetTarget(const RenderTexture* target) override;
    void SetViewport(const PixelRect& viewport) override;
    void Clear(unsigned mask, Color color) override;
    void BeginView(const ViewSetup& view) override;
    void EndView() override;
    void DrawMesh(const MeshDraw& draw) override;
    void DrawUi(const UiBatch& batch) override;
    void DrawImmediate(const ImmediateBatch& batch) override;
    void ReadPixels(const RenderTexture* target, const PixelRect& rect, std::vector<Color32>& out) override;
    void ReadBack(const RenderTexture& texture, std::vector<Color32>& pixels) override;
    void CreateRenderTexture(const RenderTexture& texture) override;
    void ReleaseRenderTexture(const RenderTexture& texture) override;
    void ForgetTexture(const Texture& texture) override;
    void ForgetMesh(const Mesh& mesh) override;
    RenderCounters counters() const override;

    // A block of what the screen shows, opaque (rows bottom-up; outside it (0, 0, 0, 0)), read back
    // from GL once after the screen last changed. The device installs this as the screen frame's source.
    void ReadScreen(int x, int y, int w, int h, Color32* out);

    // The framebuffer that stands for the screen, and its size (0 before the first frame).
    unsigned screenFramebuffer() const;
    int screenWidth() const;
    int screenHeight() const;
    // Shader names drawn with the fallback look so far.
    const std::set<std::string>& unknownShaders() const;
    // GL objects the device holds for assets (textures, meshes, render textures).
    size_t cachedTextures() const;
    size_t cachedMeshes() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace engine
