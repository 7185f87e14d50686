// Mesh-modification passes over the vertex helper: the triangle stream of a text's glyphs, an
// effect that rewrites it, and effects switched off.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/Font.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"
#include "math_printers.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Puts a copy of the stream, moved by (2, -2), under the original (a drop shadow).
class TestShadow : public BaseMeshEffect {
public:
    void ModifyMesh(VertexHelper& vh) override {
        ++runs;
        std::vector<UIVertex> stream;
        vh.GetUIVertexStream(stream);
        std::vector<UIVertex> out;
        for (UIVertex v : stream) {
            v.position = v.position + Vec3(2, -2, 0);
            v.color = Color32(0, 0, 0, 128);
            out.push_back(v);
        }
        out.insert(out.end(), stream.begin(), stream.end());
        vh.Clear();
        vh.AddUIVertexTriangleStream(out);
    }
    int runs = 0;
};

class UiMeshTest : public vtest::EngineTest {};

} // namespace

TEST_F(UiMeshTest, GlyphStreamOrder) {
    SceneObject* o = SceneObject::Create("Label");
    Text* t = o->AddComponent<Text>();
    t->rectTransform()->setSizeDelta(Vec2(200, 50));
    t->rectTransform()->setPivot(Vec2(0, 1));
    t->setFont(Font::Fixed());
    t->setFontSize(20);
    t->setText("ab");
    std::vector<UIVertex> stream;
    t->mesh().GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 12u);
    // top-left, top-right, bottom-right, bottom-right, bottom-left, top-left
    const std::vector<Vec2> expected = {{0, 0}, {10, 0}, {10, -23}, {10, -23}, {0, -23}, {0, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(stream[i].position.xy(), expected[i]) << i;
    }
    EXPECT_EQ(stream[6].position.xy(), Vec2(10, 0));
}

TEST_F(UiMeshTest, EffectsRewriteTheMeshWhileActive) {
    SceneObject* o = SceneObject::Create("Img");
    Image* img = o->AddComponent<Image>();
    img->rectTransform()->setSizeDelta(Vec2(10, 10));
    EXPECT_EQ(img->mesh().currentVertCount(), 4);

    TestShadow* shadow = o->AddComponent<TestShadow>();
    EXPECT_TRUE(img->verticesDirty()); // enabling the effect asks for a rebuild
    EXPECT_EQ(img->mesh().currentVertCount(), 12);
    UIVertex first;
    img->mesh().PopulateUIVertex(first, 0);
    EXPECT_EQ(first.position, Vec3(-3, -7, 0));
    EXPECT_EQ(first.color, Color32(0, 0, 0, 128));
    EXPECT_EQ(shadow->runs, 1);

    // Unchanged element: no new pass.
    img->mesh();
    EXPECT_EQ(shadow->runs, 1);

    shadow->setEnabled(false);
    EXPECT_EQ(img->mesh().currentVertCount(), 4);
    shadow->setEnabled(true);
    img->setColor(Color::red());
    EXPECT_EQ(img->mesh().currentVertCount(), 12);
    EXPECT_EQ(shadow->runs, 2);

    // Filled images cut their quad.
    img->setType(Image::Type::Filled);
    img->setFillMethod(Image::FillMethod::Horizontal);
    img->setFillAmount(0.3f);
    shadow->setEnabled(false);
    UIVertex tr;
    img->mesh().PopulateUIVertex(tr, 2);
    EXPECT_EQ(tr.position, Vec3(-2, 5, 0));
    EXPECT_FLOAT_EQ(tr.uv0.x, 0.3f);
}

TEST_F(UiMeshTest, SlicedImageKeepsItsBorder) {
    auto tex = std::make_shared<Texture2D>(30, 30);
    // A 10-pixel border on every side, 100 pixels per unit as the canvas default: 10 units.
    auto sprite = Sprite::Create(tex, Rect(0, 0, 30, 30), Vec2(0.5f, 0.5f), 100.0f, Vec4(10, 10, 10, 10));
    ASSERT_NE(sprite, nullptr);
    SceneObject* o = SceneObject::Create("Img");
    Image* img = o->AddComponent<Image>();
    img->rectTransform()->setSizeDelta(Vec2(100, 40));
    img->setSprite(sprite);
    img->setType(Image::Type::Sliced);
    EXPECT_EQ(img->mesh().currentVertCount(), 36);
    UIVertex v;
    img->mesh().PopulateUIVertex(v, 2); // top-right of the lower-left corner slice
    EXPECT_EQ(v.position, Vec3(-40, -10, 0));
    EXPECT_NEAR(v.uv0.x, 1.0f / 3.0f, 1e-6f);
    img->fillCenter = false;
    img->SetVerticesDirty();
    EXPECT_EQ(img->mesh().currentVertCount(), 32);
    // Too small for its border: the border shrinks in proportion.
    img->rectTransform()->setSizeDelta(Vec2(10, 10));
    img->SetVerticesDirty();
    img->mesh().PopulateUIVertex(v, 2);
    EXPECT_EQ(v.position, Vec3(0, 0, 0));
}

TEST_F(UiMeshTest, ShadowAndOutline) {
    SceneObject* o = SceneObject::Create("Img");
    Image* img = o->AddComponent<Image>();
    img->rectTransform()->setSizeDelta(Vec2(10, 10));
    img->setColor(Color(1, 1, 1, 0.5f)); // alpha 128
    Shadow* s = o->AddComponent<Shadow>();
    ASSERT_EQ(img->mesh().currentVertCount(), 12);
    UIVertex v;
    img->mesh().PopulateUIVertex(v, 0); // the shadow comes first, moved by (1, -1)
    EXPECT_EQ(v.position, Vec3(-4, -6, 0));
    EXPECT_EQ(v.color, Color32(0, 0, 0, 64)); // 128 x 128 / 255 rounded down
    img->mesh().PopulateUIVertex(v, 6);
    EXPECT_EQ(v.position, Vec3(-5, -5, 0));
    EXPECT_EQ(v.color, Color32(255, 255, 255, 128));
    Engine::DestroyImmediate(s);
    o->AddComponent<Outline>();
    EXPECT_EQ(img->mesh().currentVertCount(), 30); // four copies and the original
    img->mesh().PopulateUIVertex(v, 24);
    EXPECT_EQ(v.color, Color32(255, 255, 255, 128));
}
