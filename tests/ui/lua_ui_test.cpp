// The widgets as scripts see them: one script over the script-visible members, delegates made from
// Lua functions, and JPEG bytes handed over as a Lua string.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "support/TestSupport.h"
#include "ui/Glow.h"
#include "ui/LetterSpacing.h"
#include "ui/LocalizationText.h"
#include "ui/ScrollPageView.h"
#include "ui/ScrollViewNavigation.h"
#include "ui/TextGlow.h"
#include "ui/ToggleState.h"
#include "ui/UIMaterialCache.h"
#include "ui/RichTextEx.h"
#include "ui/ScreenCaptureTool.h"
#include "ui/UiWidgetTypes.h"
#include "ui/lua_ui.h"

using namespace engine;

namespace {

// Runs Lua scripts against the engine and widget bindings. Prepare gives the screen a known size
// of 64 by 32 and one solid colour, so captures have fixed dimensions and content. Call is the way
// to hand C++ objects to a script; the inherited helpers run or evaluate plain chunks.
class LuaUiTest : public ltest::ScriptedTest {
protected:
    void Prepare() override {
        UiWidgetTypes::Register();
        Screen::SetResolution(64, 32);
        ScreenFrame::Memory().Fill(Color32(10, 200, 30, 255));
    }
    void Register(lua::Registry& reg) override { lua::RegisterAll(reg, {lua::RegisterEngine, RegisterUi}); }

public:
    // The chunk has to return a function. That function is called with args, and its first result
    // comes back as text; a function that returns nothing gives the text nil.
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
    // With the pivot at the top left the text runs right and down from the origin, so the click
    // points have positive x and negative y.
    rich->rectTransform()->setPivot(Vec2(0, 1));
    rich->setFont(Font::Fixed());
    rich->setFontSize(20);
    rich->setText("<a href=hero>ab</a>");
    // The result is dropped: the call is there to lay the text out, so that the link has its place
    // before the first click.
    rich->mesh();
    PointerEventData e;
    e.position = Vec2(5, -10);
    // The script clicks twice, with an event made in C++ at x = 5 and with one made in Lua at x =
    // 15, and both fall on the two-letter link. The expected text also fixes the order of the
    // callbacks, click before url. A limit of 4 turns abcdefgh into abc.., three letters and two
    // dots. The doubled backslashes are single ones in the pattern itself.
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
    // The regex belongs to the class and not to one object, so scripts may read it, but assigning
    // to it has to raise an error.
    EXPECT_NE(ErrorOf("RichTextEx.s_HrefRegex = nil"), "");
}

TEST_F(LuaUiTest, ModifyMeshFromLuaEqualsTheEngineCall) {
    SceneObject* o = SceneObject::Create("Img");
    Image* img = o->AddComponent<Image>();
    img->rectTransform()->setSizeDelta(Vec2(10, 10));
    Glow* glow = o->AddComponent<Glow>();
    // Glow already sits on the same object, so this count includes its effect.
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
    // Glow doubles what it is given: the 3 vertices of the script's triangle come back as 6, and
    // the image's two triangles, with 6 corners, come to 12.
    EXPECT_EQ(engineCount, 12);
}

TEST_F(LuaUiTest, CaptureBytesReachLuaAsAString) {
    SceneObject::Create("ScreenCaptureTool")->AddComponent<ScreenCaptureTool>();
    // got is a global on purpose: the callback fills it a frame later, after this chunk has ended,
    // and the Eval calls below read it from chunks of their own.
    Run(R"(
        got = nil
        ScreenCaptureTool.Instance:ScreenShotToBytes(Rect(0, 0, 8, 4), function(bytes) got = bytes end)
    )");
    Step();
    EXPECT_EQ(Eval("return type(got)"), "string");
    // JPEG data starts with FF D8. Such high bytes arriving unchanged show that the data did not
    // pass through a text conversion on its way to Lua.
    EXPECT_EQ(Eval("return string.byte(got, 1) == 0xFF and string.byte(got, 2) == 0xD8"), "true");
}

// Vertex values and lists: a triangle stream read from a mesh, spaced by LetterSpacing from Lua,
// equals the engine's own ModifyVertices on the same stream.
TEST_F(LuaUiTest, VertexListsAndLetterSpacingFromLua) {
    SceneObject* o = SceneObject::Create("Label");
    Text* text = o->AddComponent<Text>();
    text->rectTransform()->setSizeDelta(Vec2(200, 100));
    text->setFont(Font::Fixed());
    text->setFontSize(20);
    text->setText("ab cd");
    VertexHelper vh = text->mesh(); // the layout before any effect
    // Added after the mesh was copied. Were it there before, vh would already hold spaced letters
    // and the spacing would be applied twice.
    LetterSpacing* spacing = o->AddComponent<LetterSpacing>();
    spacing->setSpacing(50);
    std::vector<UIVertex> expected;
    vh.GetUIVertexStream(expected);
    spacing->ModifyVertices(expected);
    // Five characters, the space included, with 6 stream vertices each for their two triangles: 30
    // in total.
    ASSERT_EQ(expected.size(), 5u * 6u);

    // The list counts from 0, unlike a Lua table, so the loop ends at Count - 1. Steps of 6 take
    // the first vertex of each character, whose x is enough to show the shift.
    const std::string got = Call(R"(
        return function(spacing, vh)
            local list = UIVertexList.New()
            vh:GetUIVertexStream(list)
            spacing:ModifyVertices(list)
            local xs = {}
            for i = 0, list.Count - 1, 6 do table.insert(xs, string.format('%g', list[i].position.x)) end
            return table.concat(xs, ',')
        end)",
                                 spacing, &vh);
    std::string want;
    for (size_t i = 0; i < expected.size(); i += 6) {
        char buf[32];
        // The same %g format as in the script, so equal positions give equal text on both sides.
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(expected[i].position.x));
        want += (want.empty() ? "" : ",") + std::string(buf);
    }
    EXPECT_EQ(got, want);

    // Pairs of a chunk and the text it must return. An alpha of 0.5 reads back as 0.502 because
    // colours are held in bytes, and 128 / 255 = 0.502. In the list case, writing to l[0].uv1
    // changes a temporary copy, so x stays 3 until l[0] = v stores 5. The mesh case moves a copy
    // of vertex 2 to x = 7 and stores it as vertex 0; clearing the list afterwards leaves the mesh
    // as it was.
    Expect({
        {"local v = UIVertex.New(); return v.normal.z .. ' ' .. v.tangent.w .. ' ' .. v.color.a", "-1 -1 1"},
        {"local v = UIVertex.simpleVert; v.color = Color(1, 0, 0, 0.5); "
         "return string.format('%g %.3f', v.color.r, v.color.a)",
         "1 0.502"},
        // A read gives a copy; a write goes back through the list or the mesh.
        {"local l = UIVertexList.New(); local v = UIVertex.New(); v.uv1 = Vector2(3, 4); l:Add(v); "
         "l[0].uv1 = Vector2(9, 9); local before = l[0].uv1.x; "
         "v.uv1 = Vector2(5, 6); l[0] = v; return before .. ' ' .. l[0].uv1.x .. ' ' .. l.Count",
         "3 5 1"},
        {"local vh = VertexHelper.New(); local l = UIVertexList.New(); "
         "for i = 1, 3 do local v = UIVertex.New(); v.position = Vector3(i, 0, 0); l:Add(v) end; "
         "vh:AddUIVertexTriangleStream(l); local v = UIVertex.New(); vh:PopulateUIVertex(v, 2); "
         "v.position = Vector3(7, 0, 0); vh:SetUIVertex(v, 0); local w = UIVertex.New(); "
         "vh:PopulateUIVertex(w, 0); l:Clear(); "
         "return vh.currentVertCount .. ' ' .. vh.currentIndexCount .. ' ' .. w.position.x .. ' ' .. l.Count",
         "3 3 7 0"},
    });
    // Writing past the end raises an error and does not append: index 0 is already out of range
    // for an empty list, as 3 is for an empty mesh. The message has to name the index.
    EXPECT_NE(ErrorOf("UIVertexList.New()[0] = UIVertex.New()").find("index 0 is out of range (Count 0)"),
              std::string::npos);
    EXPECT_NE(ErrorOf("VertexHelper.New():SetUIVertex(UIVertex.New(), 3)").find("index 3 is out of range"),
              std::string::npos);
    // A nil receiver has to end in a script error.
    EXPECT_NE(ErrorOf("LetterSpacing.ModifyVertices(nil, nil)"), "");
}

// One script over every script-visible member of the widgets, on objects the test builds (a
// labelled text with its effects, a toggle with its two looks, a three-page view, a list with a
// navigator, the capture tool and a camera); results a frame later are read back.
TEST_F(LuaUiTest, OneScriptUsesTheWholeSurface) {
    UiTypes::Register();
    SceneObject::Create("ScreenCaptureTool")->AddComponent<ScreenCaptureTool>();
    // Objects get a RectTransform on creation, which is what makes the static_casts of transform()
    // here and below valid. A null parent leaves the object at the root.
    auto ui = [](const std::string& name, SceneObject* parent, Vec2 size) {
        SceneObject* o = SceneObject::CreateWith<RectTransform>(name);
        if (parent != nullptr) {
            o->transform()->SetParent(parent->transform(), false);
        }
        static_cast<RectTransform*>(o->transform())->setSizeDelta(size);
        return o;
    };
    SceneObject* label = ui("Label", nullptr, Vec2(200, 40));
    Text* text = label->AddComponent<Text>();
    text->setFont(Font::Fixed());
    text->setText("ab");
    label->AddComponent<Ostrel::LocalizationText>();

    SceneObject* tab = ui("Tab", nullptr, Vec2(50, 20));
    // Switched off while it is put together, so that the components become active with both looks
    // and their titles in place. The pages below are built the same way.
    tab->SetActive(false);
    tab->AddComponent<Toggle>();
    // Both looks need a Title with a text, because the script renames the tab and then reads the
    // title under Pagesign2.
    for (const char* look : {"Pagesign1", "Pagesign2"}) {
        ui("Title", ui(look, tab, Vec2(50, 20)), Vec2(50, 20))->AddComponent<Text>();
    }
    tab->AddComponent<ToggleState>();
    tab->AddComponent<UIMaterialCache>();
    tab->SetActive(true);

    SceneObject* pages = ui("Pages", nullptr, Vec2(100, 100));
    pages->SetActive(false);
    SceneObject* content = ui("Content", pages, Vec2(300, 100));
    static_cast<RectTransform*>(content->transform())->setPivot(Vec2(0, 0.5f));
    // The pivot is on the left edge, so with a centred anchor -50 puts that edge at the left side
    // of the 100 wide view and page 0 fills it. The content is 300 wide for its three pages.
    static_cast<RectTransform*>(content->transform())->setAnchoredPosition(Vec2(-50, 0));
    for (int i = 0; i < 3; ++i) {
        ui("Page" + std::to_string(i), content, Vec2(100, 100));
    }
    auto* pageScroll = pages->AddComponent<ScrollRect>();
    pageScroll->setContent(static_cast<RectTransform*>(content->transform()));
    pageScroll->vertical = false;
    pages->AddComponent<Ostrel::ScrollPageView>();
    // Starts without children. The script assigns it as pagePoints and finds three children after
    // CalcPageCout, one for each page.
    ui("Dots", pages, Vec2(60, 10));
    SceneObject* next = ui("Next", pages, Vec2(10, 10));
    next->AddComponent<Image>();
    next->AddComponent<Button>();
    pages->SetActive(true);

    SceneObject* list = ui("List", nullptr, Vec2(100, 100));
    list->AddComponent<Mask>();
    SceneObject* items = ui("Content", list, Vec2(100, 400));
    static_cast<RectTransform*>(items->transform())->setPivot(Vec2(0.5f, 1));
    // The pivot is on the top edge, so 50 lines up the top of the 400 high content with the top of
    // the 100 high view, where two of the eight items fit.
    static_cast<RectTransform*>(items->transform())->setAnchoredPosition(Vec2(0, 50));
    for (int i = 0; i < 8; ++i) {
        auto* item = static_cast<RectTransform*>(ui("Item" + std::to_string(i), items, Vec2(100, 50))->transform());
        // Measured from the middle of the content: item 0 sits at 200 - 25 = 175, the centre of
        // the topmost 50, and item 7 at 175 - 350 = -175.
        item->setAnchoredPosition(Vec2(0, 175.0f - 50.0f * static_cast<float>(i)));
    }
    auto* listScroll = list->AddComponent<ScrollRect>();
    listScroll->setContent(static_cast<RectTransform*>(items->transform()));
    listScroll->setViewport(static_cast<RectTransform*>(list->transform()));
    listScroll->horizontal = false;
    list->AddComponent<ScrollViewNavigation>();

    SceneObject* camObject = SceneObject::Create("Cam");
    camObject->AddComponent<Camera>();

    RichTextEx* rich = ui("Rich", nullptr, Vec2(400, 100))->AddComponent<RichTextEx>();
    rich->rectTransform()->setPivot(Vec2(0, 1));
    rich->setFont(Font::Fixed());
    rich->setFontSize(20);
    rich->setText("<a href=hero>ab</a>");
    rich->mesh();

    // Ends in a slash because the script joins file names straight onto it.
    const std::string dir = temp().file("shots/");
    // Results known at once go into the local log, while captures that finish later report into
    // the global got, which outlives the call. Glow doubles the 3 vertices to 6 and the other two
    // effects keep that count. The navigation and drag calls add nothing to the log, so for them
    // the test shows only that they run without an error.
    const std::string log = Call(R"(
        return function(label, tab, pages, list, cam, dir, rich)
            local log = {}
            local function note(s) table.insert(log, tostring(s)) end
            local function g(x) return string.format('%g', x) end
            -- Effects on the label's text.
            local glow = label:AddComponent(TextGlow)
            glow.m_size = 2; glow.m_strength = 3; glow.m_glowColor = Color(1, 0, 0, 1)
            note(g(glow.m_size + glow.m_strength))
            local outer = label:AddComponent(Glow)
            outer.effectColor = Color(0, 1, 0, 1); outer.scale = 1.1; outer.useGraphicAlpha = false
            note(string.format('%.1f %s', outer.scale, tostring(outer.useGraphicAlpha)))
            local spacing = label:AddComponent(LetterSpacing)
            spacing.spacing = 25
            note(g(spacing.spacing))
            local vh = VertexHelper.New()
            vh:AddVert(Vector3(0, 0, 0), Color(1, 1, 1, 1), Vector2(0, 0))
            vh:AddVert(Vector3(1, 0, 0), Color(1, 1, 1, 1), Vector2(1, 0))
            vh:AddVert(Vector3(1, 1, 0), Color(1, 1, 1, 1), Vector2(1, 1))
            vh:AddTriangle(0, 1, 2)
            glow:ModifyMesh(vh)
            outer:ModifyMesh(vh)
            spacing:ModifyMesh(vh)
            local stream = UIVertexList.New()
            vh:GetUIVertexStream(stream)
            spacing:ModifyVertices(stream)
            note(vh.currentVertCount .. ' ' .. stream.Count)
            note(glow:IsActive())

            -- Localisation type names.
            local loc = label:GetComponent(Ostrel.LocalizationText)
            note(loc == label:GetComponent(Ostrel.LocalizationText))
            note(label:GetComponent(Ostrel.LocalizationFont) == nil)

            -- Rich text.
            rich.onHrefClick = VoidOnHrefClick(function(name) note('click ' .. name) end)
            rich.GetUrl = ParseUrl(function(name) note('url ' .. name) end)
            local tap = PointerEventData.New()
            tap.position = Vector2(5, -10)
            rich:OnPointerClick(tap)
            rich:SetVerticesDirty()
            note(RichTextEx.s_HrefRegex:IsMatch('<a href=x>y</a>'))
            note(RichTextEx.s_HrefRegex.pattern == RichTextEx.s_HrefRegex:ToString())
            note(RichTextEx.GetURLWithString('go to www.abc.com now'))
            rich:SetTextWithEllipsis('abcdefgh', 4)
            note(rich.text)

            -- Toggle looks and the material cache.
            local state = tab:GetComponent(ToggleState)
            state:OnHighLight(true)
            state:RenameTitle('Tab 1')
            note(tostring(tab.transform:Find('Pagesign1').gameObject.activeSelf) .. ' ' ..
                 tab.transform:Find('Pagesign2/Title').gameObject:GetComponent(Text).text)
            local cache = tab:GetComponent(UIMaterialCache)
            cache.oldMaterial = nil
            note(cache.oldMaterial == nil)

            -- Pages and the list.
            local view = pages:GetComponent(Ostrel.ScrollPageView)
            view.smoothing = 8
            view.nextPage = pages.transform:Find('Next').gameObject:GetComponent(Button)
            view.prevPage = nil
            view.pagePoints = pages.transform:Find('Dots').gameObject
            view.pagePoint = nil
            view.currentPagePoint = nil
            view:CalcPageCout()
            note(view.pagePoints.transform.childCount .. ' ' .. g(view.smoothing))
            view:JumpPage(2, true)
            view:OnBeginDrag(PointerEventData.New())
            view:OnEndDrag(PointerEventData.New())
            note(tostring(view.prevPage == nil) .. ' ' .. tostring(view.nextPage ~= nil))
            local nav = list:GetComponent(ScrollViewNavigation)
            local content = list.transform:Find('Content')
            nav:Navigate(content:Find('Item5'))
            nav:NavigateToTop(content:Find('Item6'))
            nav:NavigateToBottom(content:Find('Item7'))

            -- Captures: each writes or calls back after this frame.
            local tool = ScreenCaptureTool.Instance
            got = {}
            tool:ScreenShotToFile(dir .. 'file.png')
            tool:ScreenShotToTexture(dir .. 'texture.png', function() got.texture = true end)
            tool:ScreenShotToSprite(function(sprite) got.sprite = sprite.rect.width end)
            tool:ScreenShotToBytes(Rect(0, 0, 8, 4), function(bytes) got.bytes = #bytes > 0 end)
            tool:ScreenCaptureToSavedPhotosAlbum(Rect(0, 0, 8, 4), function() got.album = true end)
            tool:ScreenCaptureToFile(Rect(0, 0, 8, 4), dir .. 'rect.png', function() got.rect = true end)
            tool:CameraCaptureToFile(cam:GetComponent(Camera), Rect(0, 0, 4, 4), dir .. 'camera.png')
            return table.concat(log, '|')
        end)",
                                 label, tab, pages, list, camObject, dir, rich);
    // Reading along: 5 is size 2 plus strength 3, "6 6" the vertex counts of mesh and stream,
    // "true Tab 1" the active look and the new title, and "3 8" the number of page dots and the
    // smoothing.
    EXPECT_EQ(log,
              "5|1.1 false|25|6 6|true|true|true|click hero|url hero|true|true|www.abc.com|abc..|true Tab 1|"
              "true|3 8|true true");
    EXPECT_TRUE(std::filesystem::exists(dir + "camera.png")); // at once
    // The screen captures wait for the frame to finish, so their files and callbacks can be
    // checked after this step but not before it.
    Step();
    // The flags go through tostring because Lua cannot join booleans or nil with the .. operator.
    // The sprite covers the full screen, so its width is the 64 set in Prepare.
    EXPECT_EQ(Eval("return tostring(got.texture) .. ' ' .. got.sprite .. ' ' .. tostring(got.bytes) .. ' ' .. "
                   "tostring(got.album) .. ' ' .. tostring(got.rect)"),
              "true 64 true true true");
    // file.png was requested without a callback, so its presence on disk is the one sign that its
    // capture ran.
    for (const char* f : {"file.png", "texture.png", "rect.png"}) {
        EXPECT_TRUE(std::filesystem::exists(dir + f)) << f;
    }
}

} // namespace
