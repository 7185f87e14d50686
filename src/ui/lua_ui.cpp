// The script-visible surface of the widgets: the text effects, rich text, small components, the
// paged scroll view and navigator, localisation and screen capture. The engine's UI classes are
// globals, so the classes without "Ostrel." are too.
#include "ui/lua_ui.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/VertexHelper.h"
#include "lua/Registry.h"
#include "ui/Glow.h"
#include "ui/LetterSpacing.h"
#include "ui/ScreenCaptureTool.h"
#include "engine/render/Camera.h"
#include "lua/Stack.h"
#include "ui/LocalizationFont.h"
#include "ui/LocalizationText.h"
#include "ui/RichTextEx.h"
#include "common/RegexPattern.h"
#include "engine/ui/PointerEventData.h"
#include "ui/TextGlow.h"
#include "ui/ScrollPageView.h"
#include "ui/ScrollViewNavigation.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "ui/ToggleState.h"
#include "ui/UIMaterialCache.h"
#include "engine/assets/Material.h"

// The strings are the names that scripts use, so renaming a C++ member is harmless as long as its
// string stays, while changing a string breaks the scripts that use it.
void RegisterUi(lua::Registry& reg) {
    // The settings are bound as plain fields, so writing one runs no code of TextGlow; ModifyMesh
    // reads the new value the next time it runs.
    reg.Class<TextGlow>("TextGlow")
        .Base<engine::BaseMeshEffect>()
        .Property("m_size", &TextGlow::m_size)
        .Property("m_strength", &TextGlow::m_strength)
        .Property("m_glowColor", &TextGlow::m_glowColor)
        .Method("ModifyMesh", &TextGlow::ModifyMesh);
    // Bound through getter and setter pairs, unlike TextGlow's fields, so that a write from a
    // script goes through the class's own setter.
    reg.Class<Glow>("Glow")
        .Base<engine::BaseMeshEffect>()
        .Property("effectColor", &Glow::effectColor, &Glow::setEffectColor)
        .Property("scale", &Glow::scale, &Glow::setScale)
        .Property("useGraphicAlpha", &Glow::useGraphicAlpha, &Glow::setUseGraphicAlpha)
        .Method("ModifyMesh", &Glow::ModifyMesh);
    reg.Class<LetterSpacing>("LetterSpacing")
        .Base<engine::BaseMeshEffect>()
        .Property("spacing", &LetterSpacing::spacing, &LetterSpacing::setSpacing)
        .Method("ModifyMesh", &LetterSpacing::ModifyMesh)
        .Method("ModifyVertices", [](LetterSpacing& l, std::shared_ptr<std::vector<engine::UIVertex>> verts) {
            // A script can pass nil for the list. The test turns that into an error that names the
            // method, where the line below would dereference a null pointer.
            if (!verts) {
                throw std::invalid_argument("LetterSpacing.ModifyVertices: the vertex list is nil");
            }
            // The shared pointer parameter keeps the list alive for the length of the call, even
            // if the script drops it meanwhile.
            l.ModifyVertices(*verts);
        });

    // A compiled pattern reaches the scripts read-only: its text and a match test.
    using Ostrel::RegexPattern;
    // The property has a getter and no setter, which is what makes it read-only. ToString returns
    // the same text as pattern.
    reg.Class<RegexPattern>("Ostrel.RegexPattern")
        .Property("pattern", &RegexPattern::pattern)
        .Method("IsMatch", &RegexPattern::IsMatch)
        .Method("ToString", [](const RegexPattern& r) { return r.pattern(); });
    // Two names for one signature, a string in and nothing back, so a function that fits one fits
    // the other.
    reg.Delegate<void(const std::string&)>("VoidOnHrefClick");
    reg.Delegate<void(const std::string&)>("ParseUrl");
    // s_HrefRegex is handed out by address, so scripts work with the one static pattern and not
    // with a copy. GetURLWithString is registered as static and needs no instance.
    reg.Class<RichTextEx>("RichTextEx")
        .Base<engine::Text>()
        .Property("onHrefClick", &RichTextEx::onHrefClick)
        .Property("GetUrl", &RichTextEx::GetUrl)
        .StaticProperty("s_HrefRegex", [] { return &RichTextEx::s_HrefRegex(); })
        .Method("SetVerticesDirty", &RichTextEx::SetVerticesDirty)
        .Method("OnPointerClick", &RichTextEx::OnPointerClick)
        .Static("GetURLWithString", &RichTextEx::GetURLWithString)
        .Method("SetTextWithEllipsis", &RichTextEx::SetTextWithEllipsis);

    // A script that calls OnHighLight changes the look alone; the toggle's next value change sets
    // it again from the toggle. The references to the toggle and the looks are not bound.
    reg.Class<ToggleState>("ToggleState")
        .Base<engine::Behaviour>()
        .Method("OnHighLight", &ToggleState::OnHighLight)
        .Method("RenameTitle", &ToggleState::RenameTitle);
    // The field is a shared pointer, so the stored material stays alive for as long as the
    // component holds it.
    reg.Class<UIMaterialCache>("UIMaterialCache")
        .Base<engine::Behaviour>()
        .Property("oldMaterial", &UIMaterialCache::oldMaterial);

    using Ostrel::ScrollPageView;
    // Buttons and the dots' parent are held as Ref, so small functions unwrap them to plain
    // pointers for the script and wrap them again on assignment; the two sprites are shared
    // pointers and bind directly. Page count, current page and drag state stay out of the scripts'
    // reach, which leaves JumpPage as the way to turn a page by number.
    reg.Class<ScrollPageView>("Ostrel.ScrollPageView")
        .Base<engine::Behaviour>()
        .Property("smoothing", &ScrollPageView::smoothing)
        .Property(
            "prevPage", [](const ScrollPageView& s) { return s.prevPage.get(); },
            [](ScrollPageView& s, engine::Button* b) { s.prevPage = b; })
        .Property(
            "nextPage", [](const ScrollPageView& s) { return s.nextPage.get(); },
            [](ScrollPageView& s, engine::Button* b) { s.nextPage = b; })
        .Property(
            "pagePoints", [](const ScrollPageView& s) { return s.pagePoints.get(); },
            [](ScrollPageView& s, engine::SceneObject* o) { s.pagePoints = o; })
        .Property("pagePoint", &ScrollPageView::pagePoint)
        .Property("currentPagePoint", &ScrollPageView::currentPagePoint)
        .Method("CalcPageCout", &ScrollPageView::CalcPageCout)
        .Method("JumpPage", &ScrollPageView::JumpPage)
        .Method("OnBeginDrag", &ScrollPageView::OnBeginDrag)
        .Method("OnEndDrag", &ScrollPageView::OnEndDrag);
    // The fields and SetUp are not bound; each of the three methods runs SetUp itself. A null item
    // ends in an exception from ScrollTo.
    reg.Class<ScrollViewNavigation>("ScrollViewNavigation")
        .Base<engine::Behaviour>()
        .Method("Navigate", &ScrollViewNavigation::Navigate)
        .Method("NavigateToTop", &ScrollViewNavigation::NavigateToTop)
        .Method("NavigateToBottom", &ScrollViewNavigation::NavigateToBottom);

    // Only their type names reach the scripts (to find them on objects and compare them).
    reg.Class<Ostrel::LocalizationFont>("Ostrel.LocalizationFont").Equality();
    // As with the font class above, no methods, properties or base are bound.
    reg.Class<Ostrel::LocalizationText>("Ostrel.LocalizationText").Equality();

    // JPEG bytes reach the scripts as a Lua string.
    reg.Class<ScreenCaptureTool>("ScreenCaptureTool")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return ScreenCaptureTool::Instance(); })
        .Method("ScreenShotToFile", &ScreenCaptureTool::ScreenShotToFile)
        .Method("ScreenShotToTexture", &ScreenCaptureTool::ScreenShotToTexture)
        .Method("ScreenShotToSprite", &ScreenCaptureTool::ScreenShotToSprite)
        .Method("ScreenShotToBytes",
                [](ScreenCaptureTool& t, const engine::Rect& rect, std::function<void(lua::Bytes)> cb) {
                    // The callback is moved into the inner function, which then owns it, so it
                    // stays valid even if the bytes arrive after this call has returned.
                    t.ScreenShotToBytes(rect, [cb = std::move(cb)](const std::vector<std::uint8_t>& bytes) {
                        // Calling an empty std::function throws, so a capture without a callback
                        // just drops its bytes.
                        if (cb) {
                            // The length goes along explicitly, because image data may contain
                            // zero bytes.
                            cb(lua::Bytes(bytes.data(), bytes.size()));
                        }
                    });
                })
        .Method("ScreenCaptureToSavedPhotosAlbum", &ScreenCaptureTool::ScreenCaptureToSavedPhotosAlbum)
        .Method("ScreenCaptureToFile", &ScreenCaptureTool::ScreenCaptureToFile)
        .Method("CameraCaptureToFile", &ScreenCaptureTool::CameraCaptureToFile);
}
