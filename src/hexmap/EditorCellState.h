/*
 * Holds compile-time colour constants, one for each cell state, with components between 0 and 1.
 */
#pragma once
// The highlight colours of a cell's states in the map editor.
#include "engine/math/Color.h"

class EditorCellState {
public:
    static constexpr engine::Color Selected{0.0f, 1.0f, 0.0f, 1.0f};
    // The fractions are 8-bit levels divided by 255: 235/255 and 4/255, which gives a yellow.
    static constexpr engine::Color Hover{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static constexpr engine::Color Default{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color Zone{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr engine::Color Point{0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr engine::Color NewPos{0.6f, 0.0f, 0.4f, 0.2f};
    static constexpr engine::Color Pos{0.1f, 0.6f, 0.4f, 0.2f};
    static constexpr engine::Color Edge{0.5f, 0.5f, 0.5f, 0.5f};
};
