#pragma once
// The shader names every render device draws with a program of its own. A device that meets any
// other name warns once per name (until the engine resets) and draws it unlit, main texture ×
// "_Color"; both devices go through WarnIfUnknown so tests see the same warnings as the game.
#include <string>
#include <vector>

namespace engine {

class BuiltinShaders {
public:
    static const std::vector<std::string>& Names();
    static bool IsKnown(const std::string& name);
    // True when the name is known; otherwise warns the first time it meets the name.
    static bool WarnIfUnknown(const std::string& name);
};

} // namespace engine
