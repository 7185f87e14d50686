// A canvas drawn by the scene walk on the GL device: images, Latin and CJK text from the shipped face's atlas, a masked
// child clipped by the stencil, and group alpha, as one golden picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/core/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/GlTestSupport.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

constexpr int kW = 200;
constexpr int kH = 120;

class GlUiTest : public vtest::GlFixture<vtest::EngineTest> {
protected:

    // An overlay canvas over the whole screen.
    Transform* Canvas() {
        SceneObject* o = SceneObject::CreateWith<RectTransform>("Canvas");
        o->AddComponent<engine::Canvas>();
        return o->transform();
    }

    // A UI element whose rectangle is `size` centred at `centre` (screen pixels).
    template <class T> T* Element(const std::string& name, Vec2 centre, Vec2 size, Transform* parent) {
        SceneObject* o = SceneObject::CreateWith<RectTransform>(name);
        auto* rt = static_cast<RectTransform*>(o->transform());
        o->transform()->SetParent(parent, false);
        rt->setSizeDelta(size);
        o->transform()->setPosition(Vec3(centre.x, centre.y, 0.0f));
        return o->AddComponent<T>();
    }

};

TEST_F(GlUiTest, ImagesTextMaskAndGroupAlpha) {
    Screen::SetResolution(kW, kH);
    Transform* canvas = Canvas();
    auto* background = Element<Image>("Background", Vec2(100, 60), Vec2(190, 110), canvas);
    background->setColor(Color(0.15f, 0.2f, 0.35f, 1.0f));

    auto* latin = Element<Text>("Latin", Vec2(100, 95), Vec2(180, 30), canvas);
    latin->setFont(Font::Default());
    latin->setFontSize(20);
    latin->setColor(Color::white());
    latin->setAlignment(TextAnchor::MiddleCenter);
    latin->setText("Hello, vkta!");

    auto* cjk = Element<Text>("Cjk", Vec2(100, 65), Vec2(180, 30), canvas);
    cjk->setFont(Font::Default());
    cjk->setFontSize(22);
    cjk->setColor(Color(1.0f, 0.85f, 0.3f, 1.0f));
    cjk->setAlignment(TextAnchor::MiddleCenter);
    cjk->setText("\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C"); // 你好，世界

    // A mask 40 × 30 whose child is wider and taller: only the mask's rectangle shows it.
    auto* mask = Element<Image>("Mask", Vec2(45, 25), Vec2(40, 30), canvas);
    mask->sceneObject()->AddComponent<Mask>()->showMaskGraphic = false;
    mask->setColor(Color(1, 1, 1, 1));
    auto* masked = Element<Image>("Masked", Vec2(45, 25), Vec2(70, 44), mask->transform());
    masked->transform()->setPosition(Vec3(55, 25, 0));
    masked->setColor(Color(0.9f, 0.2f, 0.2f, 1.0f));

    // Half group alpha over an opaque green image.
    auto* faded = Element<Image>("Faded", Vec2(150, 25), Vec2(60, 30), canvas);
    faded->setColor(Color(0.2f, 1.0f, 0.3f, 1.0f));
    faded->sceneObject()->AddComponent<CanvasGroup>()->setAlpha(0.5f);

    Step(); // the canvas update lays the texts out, the scene walk draws the canvas

    std::vector<Color32> px;
    device_->ReadPixels(nullptr, PixelRect{0, 0, kW, kH}, px);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y * kW + x)]; };
    // Masked child: red inside the mask, background just outside it.
    EXPECT_EQ(at(45, 25).r, 230);
    EXPECT_EQ(at(70, 25), at(100, 5));
    // Group alpha: half green over the background.
    const Color32 f = at(150, 25);
    EXPECT_NEAR(f.g, (255 + 51) / 2, 2);
    if (Font::Default()->isFace()) {
        EXPECT_TRUE(vtest::MatchesGolden("ui_text_mask_alpha", kW, kH, px));
    }
    // Texts drew some bright ink on their lines.
    int ink = 0;
    for (int x = 10; x < 190; ++x) {
        ink += at(x, 95).r > 200 ? 1 : 0;
    }
    EXPECT_GT(ink, 5);
}

} // namespace
