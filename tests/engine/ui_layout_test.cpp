// Text layout with the built-in font (size 20: narrow advance 10, wide advance 20, line height 23,
// ascent 18): quads per code point, tags, the trailing quad, wraps, CJK widths, truncation, and the
// text element's mesh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "math_printers.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// The layout tests pass strings with these settings to a TextGenerator and read back its vertices,
// lines and counts; the last test does the same through a Text component and its mesh. With the
// pivot at the top left, x grows to the right from 0 and y falls below 0, so tests that keep this
// pivot can state positions as plain multiples of advance and line height. Quad numbers are
// character indices, and characters inside tags count as well.
TextGenerationSettings Settings(Vec2 box, HorizontalWrapMode wrap = HorizontalWrapMode::Wrap) {
    TextGenerationSettings s;
    s.font = Font::Fixed();
    s.fontSize = 20;
    s.generationExtents = box;
    s.pivot = Vec2(0.0f, 1.0f); // top-left corner at the origin
    s.horizontalOverflow = wrap;
    s.verticalOverflow = VerticalWrapMode::Truncate;
    return s;
}

// Left x and top y of quad i (its top-left vertex).
Vec2 QuadTopLeft(const TextGenerator& g, int i) {
    // Each character owns four consecutive vertices, so quad i starts at vertex i * 4.
    return g.verts()[static_cast<size_t>(i * 4)].position.xy();
}
float QuadWidth(const TextGenerator& g, int i) {
    // Vertex 1 lies on the right edge, so the difference is the width; an empty quad gives 0.
    return g.verts()[static_cast<size_t>(i * 4 + 1)].position.x -
           g.verts()[static_cast<size_t>(i * 4)].position.x;
}

} // namespace

TEST(UiLayout, QuadTable) {
    struct Case {
        const char* name;
        std::string text;
        Vec2 box;
        bool richText;
        int quads; // including the trailing one
        int lines;
        // Character indices at which the lines start, one entry per line.
        std::vector<int> lineStarts;
        int quad; // a quad to check
        Vec2 topLeft;
        float width;
        HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
    };
    const float L2 = -23.0f; // top of the second line
    std::vector<Case> cases = {
        {"two letters", "ab", {200, 100}, true, 3, 1, {0}, 1, {10, 0}, 10},
        {"trailing quad sits at the end pen", "ab", {200, 100}, true, 3, 1, {0}, 2, {20, -18}, 0},
        {"empty text: only the trailing quad", "", {200, 100}, true, 1, 1, {0}, 0, {0, -18}, 0},
        {"tags get empty quads and no advance", "<b>a</b>", {200, 100}, true, 9, 1, {0}, 3, {0, 0}, 10},
        {"tag quad is empty", "<b>a</b>", {200, 100}, true, 9, 1, {0}, 0, {0, -18}, 0},
        {"colour tag with quotes",
         "<color='#0000FF'>a</color>",
         {400, 100},
         true,
         27,
         1,
         {0},
         17,
         {0, 0},
         10},
        {"rich text off shows the tag", "<b>a", {200, 100}, false, 5, 1, {0}, 3, {30, 0}, 10},
        {"unknown tag is text", "<q>a", {200, 100}, true, 5, 1, {0}, 3, {30, 0}, 10},
        // b shares the baseline of the larger a: its top is 36 - 18 below the line top.
        {"size tag changes the advance",
         "<size=40>a</size>b",
         {400, 100},
         true,
         19,
         1,
         {0},
         17,
         {20, -18},
         10},
        {"CJK is twice as wide", "中a", {200, 100}, true, 3, 1, {0}, 1, {20, 0}, 10},
        {"wide character width", "中a", {200, 100}, true, 3, 1, {0}, 0, {0, 0}, 20},
        {"wrap after the last space", "aa aa", {35, 100}, true, 6, 2, {0, 3}, 3, {0, L2}, 10},
        {"a long word breaks at the character", "aaaa", {25, 100}, true, 5, 2, {0, 2}, 2, {0, L2}, 10},
        {"CJK wraps between characters", "中中中", {45, 100}, true, 4, 2, {0, 2}, 2, {0, L2}, 20},
        {"spaces never wrap", "aa  ", {20, 100}, true, 5, 1, {0}, 3, {30, 0}, 10},
        {"line break starts a line and has a quad", "a\nb", {200, 100}, true, 4, 2, {0, 2}, 2, {0, L2}, 10},
        {"no wrap with overflow",
         "aaaa",
         {25, 100},
         true,
         5,
         1,
         {0},
         3,
         {30, 0},
         10,
         HorizontalWrapMode::Overflow},
        {"truncation drops lines and their quads", "a\nb\nc", {200, 50}, true, 5, 2, {0, 2}, 2, {0, L2}, 10},
        {"first line is kept even when too high", "ab", {200, 5}, true, 3, 1, {0}, 1, {10, 0}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextGenerator g;
        auto s = Settings(c.box, c.wrap);
        s.richText = c.richText;
        ASSERT_TRUE(g.Populate(c.text, s));
        EXPECT_EQ(g.vertexCount(), c.quads * 4);
        EXPECT_EQ(g.characterCount(), c.quads);
        // Stops the row on a wrong count, because the loop below indexes the lines by the expected
        // number.
        ASSERT_EQ(g.lineCount(), c.lines);
        for (int i = 0; i < c.lines; ++i) {
            EXPECT_EQ(g.lines()[static_cast<size_t>(i)].startCharIdx, c.lineStarts[static_cast<size_t>(i)]);
        }
        // Guards the table itself: a quad number beyond the expected count would read past the
        // vertices.
        ASSERT_LT(c.quad, c.quads);
        EXPECT_EQ(QuadTopLeft(g, c.quad), c.topLeft);
        EXPECT_FLOAT_EQ(QuadWidth(g, c.quad), c.width);
    }
}

TEST(UiLayout, VisibleCountAndLineMetrics) {
    TextGenerator g;
    ASSERT_TRUE(g.Populate("a\nb\nc", Settings({200, 50})));
    EXPECT_EQ(g.characterCountVisible(), 4); // "a\nb\n"; "c" is cut
    ASSERT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.lines()[0].height, 23);
    EXPECT_FLOAT_EQ(g.lines()[1].topY, -23.0f);

    // The same generator is filled again, and its counts must describe the new text alone.
    ASSERT_TRUE(g.Populate("abcdefghij", Settings({200, 50})));
    EXPECT_EQ(g.characterCountVisible(), 10);

    // Line spacing scales the line height.
    auto s = Settings({200, 100});
    s.lineSpacing = 2.0f;
    ASSERT_TRUE(g.Populate("a\nb", s));
    // Twice the normal line height of 23.
    EXPECT_FLOAT_EQ(g.lines()[1].topY, -46.0f);
}

TEST(UiLayout, AlignmentAndScale) {
    TextGenerator g;
    auto s = Settings({100, 100});
    s.pivot = Vec2(0.5f, 0.5f);
    s.textAnchor = TextAnchor::MiddleCenter;
    ASSERT_TRUE(g.Populate("ab ", s)); // the trailing space does not count for centring
    // The box spans -50 to 50 on both axes. "ab" is 20 wide, so it starts at -10; counting the
    // space would give -15. Half the line height of 23 puts the top at 11.5.
    EXPECT_EQ(QuadTopLeft(g, 0), Vec2(-10.0f, 11.5f));

    s.textAnchor = TextAnchor::LowerRight;
    ASSERT_TRUE(g.Populate("ab", s));
    // The right edge 50 minus the width 20 gives 30, and the bottom edge -50 plus the line height
    // 23 gives -27.
    EXPECT_EQ(QuadTopLeft(g, 0), Vec2(30.0f, -27.0f));

    // Scale factor 2 lays out at size 40 in a box twice as large (pixels).
    s = Settings({100, 100});
    s.scaleFactor = 2.0f;
    ASSERT_TRUE(g.Populate("ab", s));
    EXPECT_FLOAT_EQ(QuadWidth(g, 0), 20.0f);
    // The results stay in scaled pixels: the second letter starts after one advance of 20, not 10.
    EXPECT_EQ(QuadTopLeft(g, 1), Vec2(20.0f, 0.0f));
}

TEST(UiLayout, NoFontNoLayout) {
    TextGenerator g;
    TextGenerationSettings s;
    // Default settings carry no font. Populate then fails and leaves no vertices, not even the
    // trailing quad.
    EXPECT_FALSE(g.Populate("abc", s));
    EXPECT_EQ(g.vertexCount(), 0);
}

TEST(UiLayout, PreferredSizes) {
    TextGenerator g;
    // 10 + 10 + 20 = 40, although the box is only 10 wide: preferred width ignores wrapping. With
    // line breaks the widest line counts, here "abcd".
    EXPECT_FLOAT_EQ(g.GetPreferredWidth("ab中", Settings({10, 10})), 40.0f);
    EXPECT_FLOAT_EQ(g.GetPreferredWidth("ab\nabcd", Settings({10, 10})), 40.0f);
    // Height does respect the box width: 35 forces a wrap, so two lines of 23 are asked for even
    // though the box is 10 high.
    EXPECT_FLOAT_EQ(g.GetPreferredHeight("aa aa", Settings({35, 10})), 46.0f);
}

class UiTextTest : public vtest::EngineTest {};

TEST_F(UiTextTest, MeshHasOneQuadPerCharacterWithoutTheTrailingOne) {
    SceneObject* canvasObject = SceneObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    SceneObject* o = SceneObject::Create("Label");
    Text* text = o->AddComponent<Text>();
    // Checked after Text has been added and before the rectangle is sized, since the size can only
    // be set on a RectTransform.
    ASSERT_NE(dynamic_cast<RectTransform*>(o->transform()), nullptr);
    o->transform()->SetParent(canvasObject->transform(), false);
    text->rectTransform()->setSizeDelta(Vec2(200, 50));

    // No font: nothing is drawn.
    text->setText("abc");
    EXPECT_EQ(text->mesh().currentVertCount(), 0);

    text->setFont(Font::Fixed());
    text->setFontSize(20);
    // Three letters give 3 * 4 vertices and 3 * 6 indices. The generator still holds the trailing
    // quad, so it reports 16 vertices where the mesh has 12.
    EXPECT_EQ(text->mesh().currentVertCount(), 12);
    EXPECT_EQ(text->mesh().currentIndexCount(), 18);
    EXPECT_EQ(text->cachedTextGenerator().vertexCount(), 16);

    text->setText("<color=red>x</color>");
    // The opening tag has 11 characters, the letter 1 and the closing tag 8, so the mesh keeps 20
    // quads, and "x" is quad 11.
    EXPECT_EQ(text->mesh().currentVertCount(), 20 * 4);
    UIVertex v;
    text->mesh().PopulateUIVertex(v, 11 * 4);
    EXPECT_EQ(v.color, Color32(255, 0, 0, 255));

    // Setting the same text does not rebuild.
    const int builds = text->rebuildCount();
    text->setText("<color=red>x</color>");
    // The mesh is asked for again so that a rebuild put off until then would be counted too.
    text->mesh();
    EXPECT_EQ(text->rebuildCount(), builds);

    text->setText("aa aa");
    // Five characters of 10 fit within the width of 200, so the preferred height is a single line.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 50.0f);
    EXPECT_FLOAT_EQ(text->preferredHeight(), 23.0f);
}
