/*
 * Implements the render device by appending a text line per operation to log_ instead of drawing.
 * Draw calls first pass their meshes and textures to uploads_, which keeps the upload and draw
 * bookkeeping, and then log what was drawn. The log keeps growing across frames, and Lines picks
 * entries out by prefix, so the first words of each line act as its key. Pixel reads are answered
 * from ScreenFrame or from the render texture itself.
 */
#include "engine/render/RecordingDevice.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/ScreenFrame.h"

namespace engine {
namespace {
std::string NameOr(const Object* o, const char* none) {
    return o ? o->name() : none;
}

std::string TargetName(const RenderTexture* t) {
    return t ? t->name() : "screen";
}

// Joins the set bits in a fixed order: colour and depth give "color depth", and an empty mask
// gives "none".
std::string ClearText(unsigned mask) {
    std::string s;
    for (auto [bit, name] :
         {std::pair{kClearColor, "color"}, {kClearDepth, "depth"}, {kClearStencil, "stencil"}}) {
        if (mask & bit) {
            s += s.empty() ? name : std::string(" ") + name;
        }
    }
    return s.empty() ? "none" : s;
}

const char* ModeName(ImmediateMode m) {
    switch (m) {
    case ImmediateMode::Lines:
        return "lines";
    case ImmediateMode::Quads:
        return "quads";
    case ImmediateMode::Triangles:
        // Leaves the switch for the final return, which also covers a value outside the enum.
        break;
    }
    return "triangles";
}
} // namespace

RecordingDevice::RecordingDevice() = default;
RecordingDevice::~RecordingDevice() = default;

// Two decimals keep the text stable, so white reads "(1.00, 1.00, 1.00, 1.00)"; colours that
// differ by less can read the same. Text too long for the buffer is cut off, still terminated.
std::string RecordingDevice::ColorText(const Color& c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f, %.2f)", static_cast<double>(c.r),
                  static_cast<double>(c.g), static_cast<double>(c.b), static_cast<double>(c.a));
    return buf;
}

// Returns copies in log order. An empty prefix matches every line, and a line shorter than the
// prefix never matches.
std::vector<std::string> RecordingDevice::Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : log_) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

void RecordingDevice::BeginFrame(const FrameInfo& frame) {
    uploads_.BeginFrame();
    // Each frame starts on the screen, whatever target the last one left set.
    target_ = nullptr;
    log_.push_back("frame " + std::to_string(frame.frame) + " " + std::to_string(frame.screenWidth) + "x" +
                   std::to_string(frame.screenHeight));
}

void RecordingDevice::SetTarget(const RenderTexture* target) {
    target_ = target;
    log_.push_back("target " + TargetName(target));
}

void RecordingDevice::SetViewport(const PixelRect& v) {
    log_.push_back("viewport " + std::to_string(v.x) + " " + std::to_string(v.y) + " " +
                   std::to_string(v.width) + " " + std::to_string(v.height));
}

void RecordingDevice::Clear(unsigned mask, Color color) {
    log_.push_back("clear " + ClearText(mask) + " " + ColorText(color));
}

// Sets the target as SetTarget does, but logs it within the camera line, without a separate
// "target" entry.
void RecordingDevice::BeginView(const ViewSetup& view) {
    target_ = view.target;
    log_.push_back("camera " + view.name + " target=" + TargetName(view.target) + " size=" +
                   std::to_string(view.viewport.width) + "x" + std::to_string(view.viewport.height) +
                   " clear=" + view.clearFlagsName + " color=" + ColorText(view.clearColor));
}

void RecordingDevice::EndView() {
    log_.push_back("end camera");
}

// Only a Texture2D reaches the upload bookkeeping; null and other texture kinds fail the cast and
// are skipped.
void RecordingDevice::UseTexture(const Texture* texture) {
    if (const auto* t2d = dynamic_cast<const Texture2D*>(texture)) {
        uploads_.NeedsUpload(*t2d);
    }
}

// Reports an unknown shader name, then counts every texture the material holds as used, whether or
// not the draw's own texture is among them.
void RecordingDevice::UseMaterial(const Material* material) {
    if (!material) {
        return;
    }
    BuiltinShaders::WarnIfUnknown(material->shaderName());
    for (const std::string& name : material->GetTexturePropertyNames()) {
        UseTexture(material->GetTexture(name).get());
    }
}

void RecordingDevice::UseMesh(const Mesh* mesh) {
    if (mesh) {
        uploads_.NeedsUpload(*mesh);
    }
}

// A plain draw logs as "draw Box submesh=0 material=none texture=none"; the colour is added only
// when the tint is not white.
void RecordingDevice::DrawMesh(const MeshDraw& d) {
    UseMesh(d.mesh);
    UseMaterial(d.material);
    UseTexture(d.mainTexture);
    uploads_.CountDraw();
    std::string line = "draw " + d.name + " submesh=" + std::to_string(d.subMesh) +
                       " material=" + NameOr(d.material, "none") + " texture=" + NameOr(d.mainTexture, "none");
    if (d.tint != Color::white()) {
        line += " color=" + ColorText(d.tint);
    }
    log_.push_back(line);
}

// The stencil level is always logged, but the stencil operation and a disabled colour write appear
// only when they apply.
void RecordingDevice::DrawUi(const UiBatch& b) {
    UseMaterial(b.material);
    UseTexture(b.texture);
    uploads_.CountDraw();
    std::string line = "ui " + b.name + " material=" + NameOr(b.material, "none") +
                       " texture=" + NameOr(b.texture, "none") + " stencil=" + std::to_string(b.stencilLevel);
    if (b.stencilOp == StencilOp::Increment) {
        line += " increment";
    } else if (b.stencilOp == StencilOp::Decrement) {
        line += " decrement";
    }
    if (!b.colorWrite) {
        line += " nocolor";
    }
    log_.push_back(line);
}

// Logs the vertex count and not the vertices, so two batches that differ only in positions or
// matrices give the same line.
void RecordingDevice::DrawImmediate(const ImmediateBatch& b) {
    UseMaterial(b.material);
    uploads_.CountDraw();
    log_.push_back(std::string("immediate ") + ModeName(b.mode) +
                   " vertices=" + std::to_string(b.vertices.size()) +
                   " material=" + NameOr(b.material, "none") + " pass=" + std::to_string(b.pass));
}

// Fills out row by row, replacing its contents. A null target means the screen.
void RecordingDevice::ReadPixels(const RenderTexture* target, const PixelRect& r, std::vector<Color32>& out) {
    if (!target) {
        ScreenFrame::Read(r.x, r.y, r.width, r.height, out);
        return;
    }
    // A negative width or height counts as zero, giving an empty result that the loops below never
    // touch. Widening before the multiplication keeps large sizes from overflowing int.
    out.assign(static_cast<size_t>(std::max(0, r.width)) * static_cast<size_t>(std::max(0, r.height)),
               Color32{});
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            // The index is relative to the rectangle: with width 4, x = 1 and y = 2 land at 9,
            // while the source pixel is offset by r.x and r.y.
            out[static_cast<size_t>(x) + static_cast<size_t>(r.width) * static_cast<size_t>(y)] =
                target->GetPixel(r.x + x, r.y + y);
        }
    }
}

// Only the log changes here; ReadPixels takes its pixels from the RenderTexture object.
void RecordingDevice::CreateRenderTexture(const RenderTexture& t) {
    log_.push_back("rendertexture create " + t.name() + " " + std::to_string(t.width()) + "x" +
                   std::to_string(t.height()));
}

void RecordingDevice::ReleaseRenderTexture(const RenderTexture& t) {
    log_.push_back("rendertexture release " + t.name());
}

// Drops the texture from the upload bookkeeping without a log line, as ForgetMesh does for meshes.
void RecordingDevice::ForgetTexture(const Texture& texture) {
    uploads_.Forget(texture);
}

void RecordingDevice::ForgetMesh(const Mesh& mesh) {
    uploads_.Forget(mesh);
}

} // namespace engine
