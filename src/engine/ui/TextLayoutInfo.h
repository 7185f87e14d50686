#pragma once
// Per-line and per-character results of a text layout.
#include "engine/math/Math.h"

namespace engine {

struct UILineInfo {
    int startCharIdx = 0; // index of the line's first character (code point)
    int height = 0;       // line height in pixels
    float topY = 0.0f;    // top of the line, relative to the layout box's pivot
    float leading = 0.0f;
};

struct UICharInfo {
    Vec2 cursorPos;      // pen position at the top of its line
    float charWidth = 0; // advance
};

} // namespace engine
