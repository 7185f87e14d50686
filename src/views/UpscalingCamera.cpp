/*
 * Draws the Upscaling's quad each time its own camera finishes rendering, and throws if that
 * Upscaling no longer exists.
 */
#include "views/UpscalingCamera.h"

#include <stdexcept>

#include "views/Upscaling.h"

namespace Ostrel {

void UpscalingCamera::OnPostRender() {
    const Upscaling* source = sourceCamera.get();
    if (!source) {
        throw std::runtime_error("UpscalingCamera: its Upscaling is gone");
    }
    source->DrawQuad();
}

} // namespace Ostrel
