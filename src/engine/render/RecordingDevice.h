#pragma once
// A render device that draws nothing and writes one stable text line per command, so tests see
// what would be drawn, in which order and into which target, without GL. It counts uploads with the
// pixel device's rule (UploadTracker) for what that device would send: every texture slot of a
// drawn material, the draw's main texture or a UI element's, and the drawn mesh.
//
// Lines:
//   frame <n> <w>x<h>
//   target <screen|texture name>         viewport <x> <y> <w> <h>
//   clear <color|depth|stencil...> (r, g, b, a)
//   camera <name> target=<screen|texture> size=<w>x<h> clear=<flags> color=(r, g, b, a)
//   draw <name> submesh=<i> material=<name> texture=<name|none>[ color=(r, g, b, a) when tinted]
//   ui <name> material=<name> texture=<name|none> stencil=<level>[ increment| decrement][ nocolor]
//   immediate <lines|triangles|quads> vertices=<n> material=<name|none> pass=<n>
//   end camera
//   rendertexture create <name> <w>x<h>  /  rendertexture release <name>
// Colours print with two decimals.
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/UploadTracker.h"

namespace engine {

class RecordingDevice : public RenderDevice {
public:
    RecordingDevice();
    ~RecordingDevice() override;

    const std::vector<std::string>& log() const { return log_; }
    void ClearLog() { log_.clear(); }
    // The lines that start with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix) const;

    void BeginFrame(const FrameInfo& frame) override;
    void EndFrame() override {}
    void SetTarget(const RenderTexture* target) override;
    void SetViewport(const PixelRect& viewport) override;
    void Clear(unsigned mask, Color color) override;
    void BeginView(const ViewSetup& view) override;
    void EndView() override;
    void DrawMesh(const MeshDraw& draw) override;
    void DrawUi(const UiBatch& batch) override;
    void DrawImmediate(const ImmediateBatch& batch) override;
    // From the render texture's CPU pixels, or the memory screen frame.
    void ReadPixels(const RenderTexture* target, const PixelRect& rect, std::vector<Color32>& out) override;
    // It never draws, so the CPU pixels stay what they are.
    void ReadBack(const RenderTexture&, std::vector<Color32>&) override {}
    void CreateRenderTexture(const RenderTexture& texture) override;
    void ReleaseRenderTexture(const RenderTexture& texture) override;
    void ForgetTexture(const Texture& texture) override;
    void ForgetMesh(const Mesh& mesh) override;
    RenderCounters counters() const override { return uploads_.counters(); }
    bool cullsOutsideView() const override { return false; }

    // The target draws now go to (null: the screen).
    const RenderTexture* target() const { return target_; }

    static std::string ColorText(const Color& c);

private:
    void UseTexture(const Texture* texture);
    void UseMaterial(const Material* material);
    void UseMesh(const Mesh* mesh);

    std::vector<std::string> log_;
    UploadTracker uploads_;
    const RenderTexture* target_ = nullptr;
};

} // namespace engine
