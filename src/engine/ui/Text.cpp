/*
 * Feeds a text's string, font and style into a TextGenerator and turns the quads that come back
 * into the element's mesh. Setters store a value and mark the vertices and the layout dirty;
 * OnPopulateMesh then goes through PopulateTextMesh to build the quads. Two generators are kept
 * apart: one holds the layout of the last mesh build, the other is overwritten by preferred size
 * queries. The generator works in scaled pixels, so results are divided by pixelsPerUnit() on the
 * way back to canvas units. A listener on font atlases marks texts dirty when the glyphs they
 * point at have moved.
 */
#include "engine/ui/Text.h"

#include "engine/assets/Font.h"
#include "engine/core/Engine.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// A face font's grown atlas moves every glyph: the texts drawn with it lay themselves out again.
void WatchFontAtlases() {
    // The static makes the registration happen once, on the first call, however many texts are
    // built. The listener captures no text, so it stays valid after any of them is destroyed; it
    // looks up the current ones when it runs.
    static const int id = Font::AddTextureRebuiltListener([](Font& font) {
        Engine* engine = Engine::Current();
        if (!engine) {
            return;
        }
        for (Text* t : engine->FindObjectsOfType<Text>(true)) {
            if (t->font().get() == &font) {
                t->SetVerticesDirty();
            }
        }
    });
    (void)id;
}
} // namespace

Text::Text() {
    WatchFontAtlases();
    color_ = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f);
}
Text::~Text() = default;

// An equal string returns early and so costs no rebuild. A new one changes the preferred size as
// well as the quads, hence both marks.
void Text::setText(const std::string& value) {
    if (text_ == value) {
        return;
    }
    text_ = value;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::setFont(std::shared_ptr<Font> f) {
    if (font_ == f) {
        return;
    }
    font_ = std::move(f);
    // The font supplies mainTexture() besides the glyphs, so marking vertices and layout alone
    // would not cover the change.
    SetAllDirty();
}

// Expands to several statements with a return among them: use it as the whole body of a void
// setter, since anything placed after it is skipped when the value is unchanged.
#define VKTA_TEXT_SETTER(field, value)                                                                       \
    if (field == value) {                                                                                    \
        return;                                                                                              \
    }                                                                                                        \
    field = value;                                                                                           \
    SetVerticesDirty();                                                                                      \
    SetLayoutDirty();

void Text::setFontSize(int size) {
    VKTA_TEXT_SETTER(fontSize_, size)
}
void Text::setFontStyle(FontStyle s) {
    VKTA_TEXT_SETTER(fontStyle_, s)
}
void Text::setLineSpacing(float v) {
    VKTA_TEXT_SETTER(lineSpacing_, v)
}
void Text::setSupportRichText(bool v) {
    VKTA_TEXT_SETTER(richText_, v)
}
void Text::setAlignment(TextAnchor a) {
    VKTA_TEXT_SETTER(alignment_, a)
}
void Text::setHorizontalOverflow(HorizontalWrapMode m) {
    VKTA_TEXT_SETTER(hOverflow_, m)
}
void Text::setVerticalOverflow(VerticalWrapMode m) {
    VKTA_TEXT_SETTER(vOverflow_, m)
}
void Text::setResizeTextForBestFit(bool v) {
    VKTA_TEXT_SETTER(bestFit_, v)
}

#undef VKTA_TEXT_SETTER

std::shared_ptr<Texture> Text::mainTexture() const {
    return font_ ? font_->texture() : nullptr;
}

float Text::pixelsPerUnit() const {
    Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

// The extents go in as canvas units, because the generator multiplies them by scaleFactor itself.
// Without a rect transform the pivot keeps its default, the centre of the box.
TextGenerationSettings Text::GetGenerationSettings(Vec2 extents) const {
    TextGenerationSettings s;
    s.font = font_;
    s.color = color_;
    s.fontSize = fontSize_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.scaleFactor = pixelsPerUnit();
    s.fontStyle = fontStyle_;
    s.textAnchor = alignment_;
    s.alignByGeometry = alignByGeometry;
    s.resizeTextForBestFit = bestFit_;
    s.resizeTextMinSize = resizeTextMinSize;
    s.resizeTextMaxSize = resizeTextMaxSize;
    s.verticalOverflow = vOverflow_;
    s.horizontalOverflow = hOverflow_;
    s.generationExtents = extents;
    if (RectTransform* rt = rectTransform()) {
        s.pivot = rt->pivot();
    }
    return s;
}

// Measures with layoutGenerator_, so the layout behind the current mesh stays intact. A width of
// 300 pixels at scale factor 2 comes back as 150 units.
float Text::preferredWidth() {
    const float w = layoutGenerator_.GetPreferredWidth(text_, GetGenerationSettings(Vec2::zero()));
    return w / pixelsPerUnit();
}

float Text::preferredHeight() {
    RectTransform* rt = rectTransform();
    const Vec2 size = rt ? rt->rect().size() : Vec2::zero();
    // The zero height cuts nothing off, because GetPreferredHeight switches vertical overflow on;
    // the width still decides where lines wrap.
    const float h = layoutGenerator_.GetPreferredHeight(text_, GetGenerationSettings(Vec2(size.x, 0.0f)));
    return h / pixelsPerUnit();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    PopulateTextMesh(text_, vh);
}

void Text::PopulateTextMesh(const std::string& shown, VertexHelper& vh) {
    vh.Clear();
    if (!font_) {
        return;
    }
    RectTransform* rt = rectTransform();
    const Vec2 extents = rt ? rt->rect().size() : Vec2::zero();
    const TextGenerationSettings settings = GetGenerationSettings(extents);
    // Read before the layout, because Populate can itself make the atlas grow and so leave earlier
    // quads with outdated texture coordinates.
    const int generation = font_->atlasGeneration();
    generator_.Populate(shown, settings);
    if (font_->atlasGeneration() != generation) {
        // The atlas grew under this very layout: the glyphs placed before that moved.
        generator_.Populate(shown, settings);
    }

    // Snap the layout's reference point to the pixel grid when the canvas asks for it.
    Vec2 roundingOffset;
    if (rt) {
        const Rect r = rt->rect();
        const Vec2 anchor = TextAnchorPivot(alignment_);
        // The point of the rectangle that the alignment refers to, for example its centre for
        // MiddleCenter. The whole text shifts by this one point's rounding, so the spacing between
        // glyphs is kept.
        const Vec2 ref(r.x + r.width * anchor.x, r.y + r.height * anchor.y);
        roundingOffset = PixelAdjustPoint(ref) - ref;
    }
    const float unitsPerPixel = 1.0f / pixelsPerUnit();
    const auto& verts = generator_.verts();
    // Computed as a signed int, so an empty vertex list gives -4 and the loop does not run, where
    // an unsigned size would wrap round.
    const int count = static_cast<int>(verts.size()) - 4; // the trailing quad is not drawn
    UIVertex quad[4];
    for (int i = 0; i + 3 < count; i += 4) {
        for (int k = 0; k < 4; ++k) {
            quad[k] = verts[static_cast<size_t>(i + k)];
            quad[k].position = quad[k].position * unitsPerPixel;
            // Added after the scaling, because the offset is already in the rectangle's units.
            quad[k].position.x += roundingOffset.x;
            quad[k].position.y += roundingOffset.y;
        }
        vh.AddUIVertexQuad(quad);
    }
}

void Text::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v.Field("text", text_);
    v.Field("font", font_);
    v.Field("fontSize", fontSize_);
    v.Field("fontStyle", fontStyle_);
    v.Field("lineSpacing", lineSpacing_);
    v.Field("richText", richText_);
    v.Field("alignment", alignment_);
    v.Field("alignByGeometry", alignByGeometry);
    v.Field("horizontalOverflow", hOverflow_);
    v.Field("verticalOverflow", vOverflow_);
    v.Field("bestFit", bestFit_);
    v.Field("minSize", resizeTextMinSize);
    v.Field("maxSize", resizeTextMaxSize);
}

} // namespace engine
