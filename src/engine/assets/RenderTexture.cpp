/*
 * Keeps a CPU pixel buffer in step with the render device, when one is current. created_ tells
 * whether the buffer exists, and deviceNewer_ whether the device has drawn since the buffer was
 * last brought up to date. Pixel access goes through pixels(), which creates the texture, then
 * reads back, and in its writable form raises cpuVersion_. The active target and the temporaries
 * live in one process-wide record that an engine reset empties.
 */
#include "engine/assets/RenderTexture.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace engine {
namespace {
struct RenderTargets {
    Ref<RenderTexture> active;
    std::vector<std::shared_ptr<RenderTexture>> temporaries;
};

RenderTargets& Targets() {
    static RenderTargets targets;
    static std::once_flag hook;
    std::call_once(hook, [] {
        Engine::AddResetHook([] {
            Targets().active.reset();
            // Drops only the list's own references; a temporary that is still held elsewhere stays
            // alive with its pixels.
            Targets().temporaries.clear();
        });
    });
    return targets;
}
} // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : depth_(depth), format_(format) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    setWrapMode(TextureWrapMode::Clamp);
}

RenderTexture::~RenderTexture() {
    if (created_) {
        if (RenderDevice* d = RenderDevice::Current()) {
            d->ReleaseRenderTexture(*this);
        }
    }
}

bool RenderTexture::SetSize(int width, int height) {
    if (created_) {
        Log::Error("Setting the size of an already created render texture is not supported.");
        return false;
    }
    // Negative sizes become 0, which Create() later refuses.
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    return true;
}

bool RenderTexture::Create() {
    if (created_) {
        return true;
    }
    if (width_ <= 0 || height_ <= 0) {
        Log::Error("RenderTexture.Create failed: width and height must be larger than 0.");
        return false;
    }
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32{});
    created_ = true;
    deviceNewer_ = false;
    ++cpuVersion_;
    if (RenderDevice* d = RenderDevice::Current()) {
        d->CreateRenderTexture(*this);
    }
    return true;
}

// Width and height are kept, so the next pixels() call allocates the same size again, starting
// from black.
void RenderTexture::Release() {
    if (created_) {
        if (RenderDevice* d = RenderDevice::Current()) {
            d->ReleaseRenderTexture(*this);
        }
    }
    pixels_.clear();
    pixels_.shrink_to_fit();
    created_ = false;
    deviceNewer_ = false;
}

void RenderTexture::Sync() const {
    if (!deviceNewer_) {
        return;
    }
    // Cleared before the read, so a pixels() call made from within ReadBack would not start
    // another one. Without a device the buffer stays as it was.
    deviceNewer_ = false;
    if (RenderDevice* d = RenderDevice::Current()) {
        d->ReadBack(*this, pixels_);
    }
}

std::vector<Color32>& RenderTexture::pixels() {
    Create();
    Sync();
    ++cpuVersion_;
    return pixels_;
}

const std::vector<Color32>& RenderTexture::pixels() const {
    const_cast<RenderTexture*>(this)->Create();
    Sync();
    return pixels_;
}

Color32 RenderTexture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    // Rows follow one another: in a 4 by 2 texture, (1, 1) is index 1 + 4 * 1 = 5.
    return pixels()[static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y)];
}

void RenderTexture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    pixels()[static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y)] = c;
}

void RenderTexture::Fill(Color32 c) {
    // Whichever pixels() call runs first creates and syncs the buffer, so the other does not
    // reallocate it and both iterators stay valid.
    std::fill(pixels().begin(), pixels().end(), c);
}

Ref<RenderTexture> RenderTexture::active() {
    return Targets().active;
}
void RenderTexture::setActive(const std::shared_ptr<RenderTexture>& texture) {
    Targets().active = Ref<RenderTexture>(texture);
}
void RenderTexture::setActive(RenderTexture* texture) {
    Targets().active = Ref<RenderTexture>(texture);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format) {
    auto texture = std::make_shared<RenderTexture>(width, height, depth, format);
    texture->setName("TempBuffer");
    texture->Create();
    // The list shares ownership, so the texture lives until ReleaseTemporary or a reset even if
    // the caller drops it.
    Targets().temporaries.push_back(texture);
    return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    auto& list = Targets().temporaries;
    auto it = std::find(list.begin(), list.end(), texture);
    // Null, an unlisted texture and a second release all end here.
    if (it == list.end()) {
        return;
    }
    (*it)->Release();
    list.erase(it);
}

int RenderTexture::temporaryCount() {
    return static_cast<int>(Targets().temporaries.size());
}

} // namespace engine
