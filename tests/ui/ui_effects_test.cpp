// The text mesh effects on hand-built streams and on streams the text layout makes with the
// fixed-metric font (narrow characters size / 2 wide, CJK size wide, uv (0, 0)..(1, 1)).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"
#include "support/TestSupport.h"
#include "ui/Glow.h"
#include "ui/LetterSpacing.h"
#include "ui/TextGlow.h"
#include "ui/TextGradient.h"

using namespace engine;

namespace {

// Gives the tests two ways to an effect's output. Stream takes the mesh of a real graphic, so the
// effects on its object run as part of the build. Run hands a hand-made stream straight to one
// effect's ModifyMesh, so input positions, colours and uvs are known exactly. Both return a flat
// triangle list, six vertices to a glyph quad, and the indices used in the tests count in that
// layout.
class UiEffectsTest : public vtest::EngineTest {
public:
    // The pivot (0, 1) puts the local origin at the rectangle's top-left corner, so upper-left
    // text starts at x 0 and runs down into negative y. At font size 20 a narrow character is 10
    // wide: the second one starts at x 10, and expected positions can be worked out by hand.
    Text* MakeText(const std::string& s, TextAnchor align = TextAnchor::UpperLeft, float width = 400) {
        SceneObject* o = SceneObject::Create("Label");
        Text* t = o->AddComponent<Text>();
        t->rectTransform()->setSizeDelta(Vec2(width, 200));
        t->rectTransform()->setPivot(Vec2(0, 1));
        t->setFont(Font::Fixed());
        t->setFontSize(20);
        t->setAlignment(align);
        t->setText(s);
        return t;
    }
    // Asking for mesh() rebuilds a graphic whose vertices are dirty. A second call after a
    // property change therefore returns the new geometry, while a vector taken earlier keeps the
    // old one for comparison.
    static std::vector<UIVertex> Stream(Graphic* g) {
        std::vector<UIVertex> s;
        g->mesh().GetUIVertexStream(s);
        return s;
    }
    // One glyph quad as a stream: TL, TR, BR, BR, BL, TL, spanning (x0, y0)..(x1, y1) (y1 at the top).
    static std::vector<UIVertex> Quad(float x0, float y0, float x1, float y1, Color32 c = {255, 255, 255, 255}) {
        UIVertex tl, tr, br, bl;
        tl.position = Vec3(x0, y1, 0);
        tr.position = Vec3(x1, y1, 0);
        br.position = Vec3(x1, y0, 0);
        bl.position = Vec3(x0, y0, 0);
        // The v coordinate is 1 at the top edge, where y is y1, so uv and position grow in the
        // same direction.
        tl.uv0 = Vec2(0, 1);
        tr.uv0 = Vec2(1, 1);
        br.uv0 = Vec2(1, 0);
        bl.uv0 = Vec2(0, 0);
        for (UIVertex* v : {&tl, &tr, &br, &bl}) {
            v->color = c;
        }
        // Two corners are repeated to make two triangles. Index 2 and 3 are the bottom-right
        // corner, 4 is the bottom-left, and 5 is the top-left again.
        return {tl, tr, br, br, bl, tl};
    }
    // The input is copied into a fresh VertexHelper, so the caller's vector stays unchanged and
    // can be compared with the result.
    static std::vector<UIVertex> Run(BaseMeshEffect* e, const std::vector<UIVertex>& in) {
        VertexHelper vh;
        vh.AddUIVertexTriangleStream(in);
        e->ModifyMesh(vh);
        std::vector<UIVertex> out;
        vh.GetUIVertexStream(out);
        return out;
    }
    // Puts the effect on a new object without adding a graphic. It suits tests that go through Run
    // or call the effect directly; the TextGlow tests start from MakeText instead, because they
    // also look at the text's material.
    template <class T> T* Effect() { return SceneObject::Create("Fx")->AddComponent<T>(); }
};

// ---- Glow

struct GlowCase {
    // Factor on the copied positions, taken from the local origin and not from the glyph's centre.
    float scale;
    bool useGraphicAlpha;
    std::uint8_t vertexAlpha;
    // Alpha byte of the copies. The original vertices keep vertexAlpha.
    std::uint8_t expectedAlpha;
};

TEST_F(UiEffectsTest, GlowCopiesTheStreamBehindTheText) {
    const GlowCase cases[] = {
        {1.0f, true, 255, 128},  // the effect alpha 0.5 is 128 as a byte
        {1.1f, true, 100, 50},   // 128 × 100 / 255 = 50.2 → 50
        {1.0f, false, 100, 128}, // graphic alpha off: the effect's own
    };
    for (const GlowCase& c : cases) {
        Glow* glow = Effect<Glow>();
        glow->m_Scale = c.scale;
        glow->m_UseGraphicAlpha = c.useGraphicAlpha;
        // As bytes this is (255, 0, 51, 128): 0.2 × 255 = 51, and 0.5 × 255 = 127.5 rounds up to
        // 128.
        glow->m_EffectColor = Color(1.0f, 0.0f, 0.2f, 0.5f);
        // The quad lies away from the origin, so scaling also moves it: at 1.1 its x range 10..30
        // becomes 11..33 and its bottom edge goes from -20 to -22. The grey 9 must not show up in
        // the copies, whose colour comes from the effect.
        const std::vector<UIVertex> in = Quad(10, -20, 30, 0, Color32(9, 9, 9, c.vertexAlpha));
        const std::vector<UIVertex> out = Run(glow, in);
        ASSERT_EQ(out.size(), 2 * in.size()) << c.scale;
        // The first half of the output holds the copies and the second half the untouched
        // originals. That order puts the glow behind, since later triangles of a mesh are drawn
        // over earlier ones.
        for (size_t i = 0; i < in.size(); ++i) {
            EXPECT_FLOAT_EQ(out[i].position.x, in[i].position.x * c.scale);
            EXPECT_FLOAT_EQ(out[i].position.y, in[i].position.y * c.scale);
            EXPECT_EQ(out[i].color, Color32(255, 0, 51, c.expectedAlpha));
            EXPECT_EQ(out[in.size() + i].position, in[i].position);
            EXPECT_EQ(out[in.size() + i].color, in[i].color);
        }
    }
}

TEST_F(UiEffectsTest, GlowScaleDirtiesOnlyOnChange) {
    SceneObject* o = SceneObject::Create("Img");
    Image* img = o->AddComponent<Image>();
    Glow* glow = o->AddComponent<Glow>();
    // Building the mesh clears the dirty mark left by adding the components, so the checks below
    // see nothing but the setter calls.
    img->mesh();
    // A new Glow already has the scale 1.1, so this call changes nothing and must not cause a
    // rebuild.
    glow->setScale(1.1f);
    EXPECT_FALSE(img->verticesDirty());
    glow->setScale(1.2f);
    EXPECT_TRUE(img->verticesDirty());
    // Clean again, so the next dirty mark can come from setUseGraphicAlpha alone.
    img->mesh();
    glow->setUseGraphicAlpha(true);
    EXPECT_TRUE(img->verticesDirty());
}

TEST_F(UiEffectsTest, GlowShadowRangeOutsideTheListRaises) {
    Glow* glow = Effect<Glow>();
    std::vector<UIVertex> verts = Quad(0, 0, 1, 1);
    // The list has six vertices, so a range end of 7 is one too far. The size check after it shows
    // that nothing was appended before the exception.
    EXPECT_THROW(glow->ApplyShadow(verts, Color32(), 0, 7, 1.0f), std::out_of_range);
    EXPECT_EQ(verts.size(), 6u);
}

// ---- TextGradient

struct GradientCase {
    const char* name;
    // Key times in rising order. The key at index i takes palette[i], so a case can have four keys
    // at most.
    std::vector<float> times;
    bool vertical;
    // Six vertices for each band between two neighbouring keys: 6 × (keys - 1). Four keys give 18,
    // and a single key has no band and gives 0.
    size_t vertsPerGlyph;
    float bandEdge; // fraction of the glyph where the second band starts (-1: none)
};

TEST_F(UiEffectsTest, GradientBandsPerKey) {
    const Color palette[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1)};
    const GradientCase cases[] = {
        {"two keys", {0.0f, 1.0f}, true, 6, -1},
        {"three keys", {0.0f, 0.5f, 1.0f}, true, 12, 0.5f},
        {"four keys: the third band edge lies at 0.72", {0.0f, 0.3f, 0.6f, 1.0f}, true, 18, 0.3f},
        {"horizontal", {0.0f, 0.5f, 1.0f}, false, 12, 0.5f},
        {"one key", {0.0f}, true, 0, -1},
    };
    for (const GradientCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextGradient* g = Effect<TextGradient>();
        std::vector<GradientColorKey> keys;
        for (size_t i = 0; i < c.times.size(); ++i) {
            keys.emplace_back(palette[i], c.times[i]);
        }
        g->gradientColor.setColorKeys(keys);
        g->isVertical = c.vertical;
        // A glyph 100 wide, 100 high: top edge at y 100, far edge at y 0 (vertical), or x 0 → 100.
        const std::vector<UIVertex> in = Quad(0, 0, 100, 100, Color32(10, 20, 30, 40));
        const std::vector<UIVertex> out = Run(g, in);
        ASSERT_EQ(out.size(), c.vertsPerGlyph);
        // The one-key case ends here, because the checks below index from both ends of the output
        // and need at least one band.
        if (out.empty()) {
            continue;
        }
        // First band starts at the start edge in the first key's colour.
        EXPECT_EQ(out[0].color, Color32(palette[0]));
        // Vertices 0 and 1 of a band lie on its start edge, and vertices 2 and 4 on its end edge.
        // This holds for the vertical and the horizontal direction, which lets the same indices
        // serve both.
        EXPECT_EQ(out[1].color, Color32(palette[0]));
        EXPECT_EQ(out[0].position, Vec3(0, 100, 0));
        // The last band ends at the far edge in the last key's colour.
        const UIVertex& last = out[out.size() - 2]; // e1
        EXPECT_EQ(last.color, Color32(palette[c.times.size() - 1]));
        EXPECT_EQ(out[out.size() - 4].position, Vec3(100, 0, 0)); // e2 = bottom-right
        if (c.bandEdge >= 0) {
            const UIVertex& m2 = out[2];
            // Distance from the start edge, which is the top for a vertical gradient and the left
            // for a horizontal one. With a key at 0.3 the vertical edge lies at y 70, and 100 - 70
            // = 30.
            const float along = c.vertical ? 100 - m2.position.y : m2.position.x;
            EXPECT_FLOAT_EQ(along, 100 * c.bandEdge);
            EXPECT_EQ(m2.color, Color32(palette[1]));
            EXPECT_EQ(m2.uv2, Vec2(0, 0));
        }
        // Out[8] below is vertex 2 of the second band, so it lies on that band's end edge.
        if (c.times.size() == 4) {
            // Second inner edge from the first one: 0.3 + 0.6 × 0.7 = 0.72 of the glyph.
            EXPECT_FLOAT_EQ(100 - out[8].position.y, 72.0f);
        }
    }
}

TEST_F(UiEffectsTest, GradientMultipliesTheTextColour) {
    TextGradient* g = Effect<TextGradient>();
    g->gradientColor.setColorKeys({{Color(1, 1, 1, 1), 0.0f}, {Color(1, 0.5f, 1, 1), 1.0f}});
    g->isMultiplyTextColor = true;
    const std::vector<UIVertex> out = Run(g, Quad(0, 0, 10, 10, Color32(255, 255, 100, 255)));
    ASSERT_EQ(out.size(), 6u);
    // The product is divided by 256 and cut to a whole number, so even a white key takes a little
    // off: 255 × 255 / 256 gives 254 and 100 × 255 / 256 gives 99. The colour's alpha goes through
    // the same step.
    EXPECT_EQ(out[0].color, Color32(254, 254, 99, 254));
    EXPECT_EQ(out[4].color, Color32(254, 127, 99, 254)); // 255 × 128 / 256 = 127
}

TEST_F(UiEffectsTest, GradientDropsAPartialGlyph) {
    TextGradient* g = Effect<TextGradient>();
    std::vector<UIVertex> in = Quad(0, 0, 10, 10);
    in.resize(9, in[0]); // a glyph and a half
    // Nine vertices hold one whole glyph; the three left over are neither coloured nor passed on.
    EXPECT_EQ(Run(g, in).size(), 6u);
}

// ---- LetterSpacing

std::vector<float> GlyphShifts(const std::vector<UIVertex>& before, const std::vector<UIVertex>& after) {
    std::vector<float> shifts;
    // Walks over whole quads and leaves out an incomplete one at the end. The second stream must
    // be at least as long as the first, which the caller asserts beforehand.
    for (size_t g = 0; g + 6 <= before.size(); g += 6) {
        // The first corner gives the glyph's shift and the other five must match it, so a glyph
        // that was stretched instead of moved fails here.
        shifts.push_back(after[g].position.x - before[g].position.x);
        for (size_t k = 1; k < 6; ++k) {
            EXPECT_FLOAT_EQ(after[g + k].position.x - before[g + k].position.x, shifts.back());
        }
    }
    return shifts;
}

struct SpacingCase {
    const char* name;
    const char* text;
    TextAnchor align;
    bool richText;
    float width;
    // One entry per quad of the stream, not per visible character. Tag characters and line breaks
    // have quads too: the tag case has 1 + 11 + 2 + 8 + 1 = 23 entries, and the 19 for the tags
    // are 0.
    std::vector<float> shifts;
};

TEST_F(UiEffectsTest, LetterSpacingMovesGlyphsByLine) {
    // Spacing 10 at font size 20 gives a step of 2 units. A line of n characters grows by 2(n -
    // 1), and the alignment decides where that goes: five centred characters grow by 8 and start
    // at -4, three right-aligned ones grow by 4 and also start at -4.
    const SpacingCase cases[] = {
        {"left: the k-th character moves 2k", "abcd", TextAnchor::UpperLeft, false, 400, {0, 2, 4, 6}},
        {"centred keeps the centre", "abcde", TextAnchor::MiddleCenter, false, 400, {-4, -2, 0, 2, 4}},
        {"right keeps the last", "abc", TextAnchor::UpperRight, false, 400, {-4, -2, 0}},
        {"tags skipped, visible count goes on",
         "a<color=red>bc</color>d",
         TextAnchor::UpperLeft,
         true,
         400,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 6}},
        {"a break restarts the count", "ab\ncd", TextAnchor::UpperLeft, false, 400, {0, 2, 0, 0, 2}},
        // "ab cd" wraps after the space at 30 pixels (10 per narrow character): the space is the break.
        {"space wrap", "ab cd", TextAnchor::UpperLeft, false, 30, {0, 2, 0, 0, 2}},
        // Four CJK characters 20 wide in 45 pixels: two per line, no character between them is used
        // as a break, so every glyph moves with its line.
        {"CJK wrap", "\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b", TextAnchor::UpperRight, false, 45,
         {-2, 0, -2, 0}},
    };
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Text* t = MakeText(c.text, c.align, c.width);
        t->setSupportRichText(c.richText);
        // Taken before the effect is added, so it holds the plain layout, including its wraps and
        // alignment.
        const std::vector<UIVertex> before = Stream(t);
        LetterSpacing* ls = t->sceneObject()->AddComponent<LetterSpacing>();
        // The effect's own switch is on in all cases; what varies is whether the text itself
        // treats tags as markup.
        ls->useRichText = true;
        ls->setSpacing(10);
        const std::vector<UIVertex> after = Stream(t);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(GlyphShifts(before, after), c.shifts);
    }
}

TEST_F(UiEffectsTest, LetterSpacingStopsAtAShortStream) {
    Text* t = MakeText("abcd");
    LetterSpacing* ls = t->sceneObject()->AddComponent<LetterSpacing>();
    ls->m_spacing = 10;
    // Lays the text out first, since ModifyVertices is called below by hand and not from within a
    // mesh build.
    t->mesh();
    std::vector<UIVertex> verts = Quad(0, 0, 10, 10);
    std::vector<UIVertex> two = Quad(10, 0, 20, 10);
    verts.insert(verts.end(), two.begin(), two.end());
    verts.resize(16, verts[0]); // two and a half glyphs
    const std::vector<UIVertex> before = verts;
    ls->ModifyVertices(verts);
    // The text has four characters but the stream just two whole glyphs. The second still gets its
    // step of 2, and the four loose vertices behind it stay where they were.
    EXPECT_FLOAT_EQ(verts[6].position.x - before[6].position.x, 2.0f);
    for (size_t i = 12; i < 16; ++i) {
        EXPECT_EQ(verts[i].position, before[i].position);
    }
}

TEST_F(UiEffectsTest, LetterSpacingWithoutTextWarns) {
    vtest::LogCapture log;
    SceneObject* o = SceneObject::Create("Img");
    o->AddComponent<Image>();
    LetterSpacing* ls = o->AddComponent<LetterSpacing>();
    // A spacing other than zero, so the case does not pass as one with nothing to do.
    ls->m_spacing = 50;
    std::vector<UIVertex> verts = Quad(0, 0, 10, 10);
    const std::vector<UIVertex> before = verts;
    ls->ModifyVertices(verts);
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "LetterSpacing: Missing Text component"));
    EXPECT_EQ(verts[1].position, before[1].position);
}

TEST_F(UiEffectsTest, InactiveEffectsLeaveTheStream) {
    Text* t = MakeText("ab");
    const std::vector<UIVertex> plain = Stream(t);
    LetterSpacing* ls = t->sceneObject()->AddComponent<LetterSpacing>();
    ls->setSpacing(30);
    Glow* glow = t->sceneObject()->AddComponent<Glow>();
    glow->setEnabled(false);
    ls->setEnabled(false);
    const std::vector<UIVertex> out = Stream(t);
    // An active glow would double the vertex count, so the size covers the Glow, and the position
    // check below covers the LetterSpacing.
    ASSERT_EQ(out.size(), plain.size());
    // Compares the second glyph, because the first one of a left-aligned line does not move even
    // with the spacing on.
    EXPECT_EQ(out[6].position, plain[6].position);
}

TEST_F(UiEffectsTest, EffectsRunInComponentOrder) {
    // Spacing then glow: the glow copies the spaced glyphs. Glow then spacing: the spacing moves the
    // first glyphs of the stream, which are the glow's copies.
    Text* a = MakeText("ab");
    a->sceneObject()->AddComponent<LetterSpacing>()->setSpacing(10);
    // At scale 1 the copies lie exactly on the glyphs, so a difference in x comes from the spacing
    // alone.
    a->sceneObject()->AddComponent<Glow>()->setScale(1.0f);
    Text* b = MakeText("ab");
    b->sceneObject()->AddComponent<Glow>()->setScale(1.0f);
    b->sceneObject()->AddComponent<LetterSpacing>()->setSpacing(10);
    const std::vector<UIVertex> sa = Stream(a);
    const std::vector<UIVertex> sb = Stream(b);
    // Two glyphs of six vertices, doubled by the glow: 0..11 are the copies, 12..23 the text's own
    // glyphs, and 18 starts the second of these.
    ASSERT_EQ(sa.size(), 24u);
    ASSERT_EQ(sb.size(), 24u);
    EXPECT_FLOAT_EQ(sa[18].position.x, 12.0f); // the text's second glyph, spaced
    EXPECT_FLOAT_EQ(sb[18].position.x, 10.0f); // the text's second glyph: the glow's copies were moved
}

// ---- TextGlow

TEST_F(UiEffectsTest, TextGlowEnlargesTheQuadAndPassesItsRectangle) {
    Text* t = MakeText("a");
    TextGlow* glow = t->sceneObject()->AddComponent<TextGlow>();
    glow->m_size = 2;
    glow->m_glowColor = Color(0, 1, 0, 1);
    glow->m_strength = 8;
    // A glyph 10 × 20 with uv (0.2, 0.4)..(0.4, 0.8): 0.02 uv per unit across, 0.02 up.
    std::vector<UIVertex> in = Quad(0, 0, 10, 20);
    // Listed in the stream order of Quad, with the repeated corners given the same uv.
    const Vec2 uvs[] = {{0.2f, 0.8f}, {0.4f, 0.8f}, {0.4f, 0.4f}, {0.4f, 0.4f}, {0.2f, 0.4f}, {0.2f, 0.8f}};
    for (size_t i = 0; i < 6; ++i) {
        in[i].uv0 = uvs[i];
    }
    const std::vector<UIVertex> out = Run(glow, in);
    ASSERT_EQ(out.size(), 6u);
    // The corners move outward by the size 2. The uv moves by the same distance at 0.02 per unit,
    // which is 0.04: u goes from 0.2 to 0.16 and v from 0.8 to 0.84, so the glyph's picture keeps
    // its scale inside the larger quad.
    EXPECT_EQ(out[0].position, Vec3(-2, 22, 0));
    EXPECT_EQ(out[2].position, Vec3(12, -2, 0));
    EXPECT_EQ(out[0].uv0, Vec2(0.16f, 0.84f));
    EXPECT_EQ(out[2].uv0, Vec2(0.44f, 0.36f));
    for (const UIVertex& v : out) {
        // All vertices carry the glyph's uv rectangle from before the enlargement: the lower
        // corner in the normal's x and y and again in the tangent's x and y, the upper corner in
        // the tangent's z and w. The uv1 holds the glow size in uv units, 2 × 0.02.
        EXPECT_EQ(v.normal, Vec3(0.2f, 0.4f, -1.0f));
        EXPECT_EQ(v.tangent.xy(), Vec2(0.2f, 0.4f));
        EXPECT_FLOAT_EQ(v.tangent.z, 0.4f);
        EXPECT_FLOAT_EQ(v.tangent.w, 0.8f);
        EXPECT_EQ(v.uv1, Vec2(0.04f, 0.04f));
    }
    // The test set plain fields, which by themselves touch no material; by the time Run has
    // returned, their values are on the material the text uses.
    const std::shared_ptr<Material> m = t->material();
    EXPECT_EQ(m->shader()->name(), "UI/Outline");
    EXPECT_EQ(m->GetColor("_GlowColor"), Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Strength"), 8.0f);
}

TEST_F(UiEffectsTest, TextGlowFlipsTheShiftOfAnEdgePointingLeft) {
    Text* t = MakeText("a");
    TextGlow* glow = t->sceneObject()->AddComponent<TextGlow>();
    glow->m_size = 1;
    // One triangle with p1 → p2 running to negative x: (10, 10) → (0, 10) → (0, 0), uv 1 → 0 across.
    UIVertex a, b, c;
    a.position = Vec3(10, 10, 0);
    a.uv0 = Vec2(1, 1);
    b.position = Vec3(0, 10, 0);
    b.uv0 = Vec2(0, 1);
    c.position = Vec3(0, 0, 0);
    c.uv0 = Vec2(0, 0);
    const std::vector<UIVertex> out = Run(glow, {a, b, c});
    ASSERT_EQ(out.size(), 3u);
    // x-edge (−10, 0), uvX (−0.1 per unit), sx −1: the right corner (dx +1) gains +0.1 in u.
    EXPECT_EQ(out[0].uv0, Vec2(1.1f, 1.1f));
    // This is the left corner, so it moves to smaller x and u falls from 0 to -0.1. It is also on
    // the top edge, so v rises from 1 to 1.1.
    EXPECT_EQ(out[1].uv0, Vec2(-0.1f, 1.1f));
}

TEST_F(UiEffectsTest, TextGlowKeepsZeroSizeQuadsFinite) {
    // The tag characters have quads without any extent in the stream. The uv step per unit is a
    // quotient by that extent, which would give infinities or NaN if a zero were let through.
    Text* t = MakeText("<b>a</b>");
    TextGlow* glow = t->sceneObject()->AddComponent<TextGlow>();
    (void)glow;
    const std::vector<UIVertex> out = Stream(t);
    ASSERT_FALSE(out.empty());
    for (const UIVertex& v : out) {
        EXPECT_TRUE(std::isfinite(v.uv0.x) && std::isfinite(v.uv0.y));
        EXPECT_TRUE(std::isfinite(v.uv1.x) && std::isfinite(v.uv1.y));
    }
}

TEST_F(UiEffectsTest, TextGlowMaterialAndChannels) {
    // Without glyphs the material keeps its values.
    Text* empty = MakeText("");
    auto custom = std::make_shared<Material>(Shader::Find("UI/Default"));
    empty->setMaterial(custom);
    TextGlow* g1 = empty->sceneObject()->AddComponent<TextGlow>();
    EXPECT_EQ(empty->material(), custom); // a custom material is kept
    g1->m_strength = 3;
    Stream(empty);
    // An empty text yields no vertices, so the strength 3 set above is not written to the
    // material.
    EXPECT_FALSE(custom->HasProperty("_Strength"));

    // On a canvas the missing channels are added to what is there.
    SceneObject* root = SceneObject::Create("Canvas");
    Canvas* canvas = root->AddComponent<Canvas>();
    // Bit 32 is not one the effect asks for. It has to survive, which shows that the effect adds
    // to the mask and does not overwrite it.
    canvas->additionalShaderChannels = kShaderChannelTexCoord1 | 32;
    Text* t = MakeText("a");
    // The text is placed under the canvas before TextGlow is added, so the canvas is already among
    // its parents when the component starts.
    t->transform()->SetParent(root->transform());
    t->sceneObject()->AddComponent<TextGlow>();
    Step();
    EXPECT_EQ(canvas->additionalShaderChannels, 1 | 2 | 4 | 8 | 16 | 32);
}

} // namespace
