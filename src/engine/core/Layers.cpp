/*
 * Holds one process-wide table of layer names, which lookups scan or index and edits overwrite.
 * Every access goes through Names(), which builds the table on first use and registers the reset
 * hook once.
 */
#include "engine/core/Layers.h"

#include <array>
#include <mutex>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace engine {

namespace {

using Table = std::array<std::string, Layers::kCount>;

Table BuiltIn() {
    Table t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    return t;
}

Table& Names() {
    static Table names = BuiltIn();
    static std::once_flag hooked;
    std::call_once(hooked, [] { Engine::AddResetHook([] { Layers::Reset(); }); });
    return names;
}

} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match slot 3,
    // the first one BuiltIn() leaves unset, instead of giving -1.
    if (name.empty()) {
        return -1;
    }
    const Table& t = Names();
    for (int i = 0; i < kCount; ++i) {
        if (t[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (!Valid(layer)) {
        return {};
    }
    return Names()[static_cast<size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
    if (!Valid(layer)) {
        throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0 to " + std::to_string(kCount - 1));
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::Reset() {
    Names() = BuiltIn();
}

} // namespace engine
