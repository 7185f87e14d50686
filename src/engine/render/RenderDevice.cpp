/*
 * Keeps one process-wide pointer to the current drawing device without owning it; a destroyed
 * device clears the pointer only if it is still the current one.
 */
#include "engine/render/RenderDevice.h"

namespace engine {
namespace {
RenderDevice*& CurrentDevice() {
    static RenderDevice* device = nullptr;
    return device;
}
} // namespace

RenderDevice::~RenderDevice() {
    if (CurrentDevice() == this) {
        CurrentDevice() = nullptr;
    }
}

RenderDevice* RenderDevice::Current() {
    return CurrentDevice();
}
void RenderDevice::SetCurrent(RenderDevice* device) {
    CurrentDevice() = device;
}

} // namespace engine
