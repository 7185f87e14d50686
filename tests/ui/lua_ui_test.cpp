// The widgets as scripts see them: one script over the script-visible members, delegates made from
// Lua functions, and JPEG bytes handed over as a Lua string.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Font.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ScreenFrame.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "support/TestSupport.h"
#include "ui/Glow.h"
#include "ui/RichTextEx.h"
#include "ui/ScreenCaptureTool.h"
#include "ui/UiWidgetTypes.h"
#include "ui/lua_ui.h"

using namespace engine;

namespace {

class LuaUiTest : public ltest::ScriptedTest {
protected:
    void Prepare() override {
        UiWidgetTypes::Register();
        Screen::SetResolution(64, 32);
        ScreenFrame::Memory().Fill(Color32(10, 200, 30, 255));
    }
    void Register(lua::Registry& reg) override { lua::RegisterAll(reg, {lua::RegisterEngine, RegisterUi}); }

public:
    template <class... A> std::string Call(const std::string& chunk, const A&... args) {
        auto r = (*lua)->DoString(chunk);
        auto out = r.at(0).Call(args...);
        return out.empty() ? "nil" : out[0].ToString();
    }
};

TEST_F(LuaUiTest, RichTextLinksFromLua) {
    SceneObject* o = SceneObject::Create("Rich");
    RichTextEx* rich = o->AddComponent<RichTextEx>();
    rich->rectTransform()->setSizeDelta(Vec2(400, 100));
    rich->rectTransform()->setPivot(Vec2(0, 1));
    rich->setFont(Font::Fixed());
    rich->setFontSize(20);
    rich->setText("<a href=hero>ab</a>");
    rich->mesh();
    PointerEventData e;
    e.position = Vec2(5, -10);
    EXPECT_EQ(Call(R"(
        return function(rich, e)
            local log = {}
            rich.onHrefClick = VoidOnHrefClick(function(name) table.insert(log, 'click ' .. name) end)
            rich.GetUrl = ParseUrl(function(name) table.insert(log, 'url ' .. name) end)
            rich:OnPointerClick(e)
            local made = PointerEventData.New()
            made.position = Vector2(15, -10)
            rich:OnPointerClick(made)
            table.insert(log, RichTextEx.s_HrefRegex.pattern)
            table.insert(log, tostring(RichTextEx.s_HrefRegex:IsMatch('<a href=x>y</a>')))
            table.insert(log, RichTextEx.GetURLWithString('go to www.abc.com now'))
            rich:SetTextWithEllipsis('abcdefgh', 4)
            table.insert(log, rich.text)
            return table.concat(log, '|')
        end)",
                   rich, &e),
              "click hero|url hero|click hero|url hero|<a href=([^>\\n\\s]+)>(.*?)(</a>)|true|www.abc.com|abc..");
    EXPECT_NE(ErrorOf("RichTextEx.s_HrefRegex = nil"), "");
}

TEST_F(LuaUiTest, ModifyMeshFromLuaEqualsTheEngineCall) {
    SceneObject* o = SceneObject::Create("Img");
    Image* img = o->AddComponent<Image>();
    img->rectTransform()->setSizeDelta(Vec2(10, 10));
    Glow* glow = o->AddComponent<Glow>();
    const int engineCount = img->mesh().currentVertCount();
    EXPECT_EQ(Call(R"(
        return function(glow)
            local vh = VertexHelper.New()
            vh:AddVert(Vector3(0, 0, 0), Color(1, 1, 1, 1), Vector2(0, 0))
            vh:AddVert(Vector3(1, 0, 0), Color(1, 1, 1, 1), Vector2(1, 0))
            vh:AddVert(Vector3(1, 1, 0), Color(1, 1, 1, 1), Vector2(1, 1))
            vh:AddTriangle(0, 1, 2)
            glow.scale = 2
            glow:ModifyMesh(vh)
            return vh.currentVertCount
        end)",
                   glow),
              "6");
    EXPECT_EQ(engineCount, 12);
}

TEST_F(LuaUiTest, CaptureBytesReachLuaAsAString) {
    SceneObject::Create("ScreenCaptureTool")->AddComponent<ScreenCaptureTool>();
    Run(R"(
        got = nil
        ScreenCaptureTool.Instance:ScreenShotToBytes(Rect(0, 0, 8, 4), function(bytes) got = bytes end)
    )");
    Step();
    EXPECT_EQ(Eval("return type(got)"), "string");
    EXPECT_EQ(Eval("return string.byte(got, 1) == 0xFF and string.byte(got, 2) == 0xD8"), "true");
}

} // namespace
