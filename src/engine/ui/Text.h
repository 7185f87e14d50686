#pragma once
// A UI element that draws text with the deterministic layout of TextGenerator. Its mesh holds one
// quad per character of the text (the layout's trailing quad is left out); without a font it
// draws nothing. Layout units are pixels: the text is laid out at the canvas's scale factor and
// scaled back by it.
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextGenerationSettings.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

class FieldVisitor;

class Font;

class Text : public Graphic {
public:
    Text();
    ~Text() override;
    std::string typeName() const override { return "Text"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    const std::string& text() const { return text_; }
    virtual void setText(const std::string& value);
    const std::shared_ptr<Font>& font() const { return font_; }
    void setFont(std::shared_ptr<Font> f);
    int fontSize() const { return fontSize_; }
    void setFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle s);
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float v);
    bool supportRichText() const { return richText_; }
    void setSupportRichText(bool v);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a);
    bool alignByGeometry = false;
    HorizontalWrapMode horizontalOverflow() const { return hOverflow_; }
    void setHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return vOverflow_; }
    void setVerticalOverflow(VerticalWrapMode m);
    bool resizeTextForBestFit() const { return bestFit_; }
    void setResizeTextForBestFit(bool v);
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // The canvas's scale factor (1 without a canvas).
    float pixelsPerUnit() const;
    TextGenerationSettings GetGenerationSettings(Vec2 extents) const;
    // The layout of the last mesh build.
    TextGenerator& cachedTextGenerator() { return generator_; }
    // The layout used for preferred sizes.
    TextGenerator& cachedTextGeneratorForLayout() { return layoutGenerator_; }

    // Width of the text on one line, and height of the text wrapped at the current width.
    float preferredWidth();
    float preferredHeight();

    // The font's texture (a face font's glyph atlas).
    std::shared_ptr<Texture> mainTexture() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    // Lays `shown` out in the cached layout and fills the mesh from it (nothing without a font):
    // texts that display another form of their text than text() build through this.
    void PopulateTextMesh(const std::string& shown, VertexHelper& vh);

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1.0f;
    bool richText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    TextGenerator generator_;
    TextGenerator layoutGenerator_;
};

} // namespace engine
