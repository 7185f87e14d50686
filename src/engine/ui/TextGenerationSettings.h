#pragma once
// What a text layout needs besides the text: font, size, spacing, alignment, overflow and the box.
#include <memory>

#include "engine/math/Math.h"

namespace engine {

class Font;

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    Color color = Color::white();
    int fontSize = 14;
    float lineSpacing = 1.0f;
    bool richText = true;
    float scaleFactor = 1.0f; // sizes and the box are multiplied by it (pixels per unit)
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool alignByGeometry = false;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool updateBounds = false;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    Vec2 generationExtents; // the box size, in units (before scaleFactor)
    Vec2 pivot{0.5f, 0.5f}; // of the box: positions are relative to it
    bool generateOutOfBounds = false;
};

// Horizontal and vertical fractions of an alignment (0 left/bottom, 0.5 centre, 1 right/top).
inline Vec2 TextAnchorPivot(TextAnchor a) {
    const int i = static_cast<int>(a);
    return Vec2(static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f);
}

} // namespace engine
