#pragma once
// The engine's 32 render layers and their names. A scene object's layer is a number; content and
// scripts name layers, so every name-to-number turn goes through this one table. The engine's
// built-in names are preset ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4,
// "UI" 5); the game names its own layers (from 8 on) at start-up. The table is process-wide and
// returns to the built-in names when an engine ends.
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;

    // The lowest layer with that name, or -1 when none has it.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed layer or a number outside 0 to 31.
    static std::string LayerToName(int layer);
    // Names a layer (an empty name leaves it unnamed). A number outside 0 to 31 is an error.
    static void SetName(int layer, std::string name);
    // Whether `layer` is a layer number at all.
    static bool Valid(long long layer) { return layer >= 0 && layer < kCount; }
    // Back to the built-in names only.
    static void Reset();
};

} // namespace engine
