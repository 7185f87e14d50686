#pragma once
// A texture that cameras render into. Its pixels are 8-bit RGBA in memory (row 0 at the bottom),
// allocated when the texture is created. Without a render device they are the picture; with one
// they mirror it: the first CPU read after the device drew into the texture reads the picture back
// once, and a CPU write raises cpuVersion() so the device uploads it before it next uses the
// texture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/core/Object.h"
#include "engine/math/Color32.h"

namespace engine {

enum class RenderTextureFormat : int {
    ARGB32 = 0,
    Depth = 1,
    ARGBHalf = 2,
    Default = 7,
    ARGBFloat = 11,
    R8 = 16
};

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depth,
                  RenderTextureFormat format = RenderTextureFormat::Default);
    ~RenderTexture() override;
    std::string typeName() const override { return "RenderTexture"; }

    int depth() const { return depth_; }
    void setDepth(int depth) { depth_ = depth; }
    RenderTextureFormat format() const { return format_; }
    int antiAliasing() const { return antiAliasing_; }
    void setAntiAliasing(int samples) { antiAliasing_ = samples < 1 ? 1 : samples; }
    // Size can change only while the texture is not created; otherwise an error is logged.
    bool SetSize(int width, int height);

    // Allocates the pixels (black, transparent). True when created (also when it already was).
    bool Create();
    bool IsCreated() const { return created_; }
    // Frees the pixels; the texture can be created again.
    void Release();
    void DiscardContents() {}

    // Creates the texture on first use, as drawing into it would. The writable form counts as a
    // CPU write.
    std::vector<Color32>& pixels();
    const std::vector<Color32>& pixels() const;
    // Raised by every CPU write (and by Create, whose pixels start black).
    uint64_t cpuVersion() const { return cpuVersion_; }
    // Called by the render device after drawing into the texture.
    void MarkDrawn() { deviceNewer_ = true; }
    Color32 GetPixel(int x, int y) const;   // outside reads transparent black
    void SetPixel(int x, int y, Color32 c); // outside is ignored
    void Fill(Color32 c);

    // The render target that reads and draws use when none is named; null means the screen.
    static Ref<RenderTexture> active();
    static void setActive(const std::shared_ptr<RenderTexture>& texture);
    static void setActive(RenderTexture* texture);

    // Temporary textures; every one handed out should come back through ReleaseTemporary.
    static std::shared_ptr<RenderTexture>
    GetTemporary(int width, int height, int depth = 0,
                 RenderTextureFormat format = RenderTextureFormat::Default);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    static int temporaryCount();

private:
    int depth_;
    RenderTextureFormat format_;
    int antiAliasing_ = 1;
    // Brings the CPU pixels up to what the device drew.
    void Sync() const;

    bool created_ = false;
    mutable bool deviceNewer_ = false;
    uint64_t cpuVersion_ = 0;
    mutable std::vector<Color32> pixels_;
};

} // namespace engine
