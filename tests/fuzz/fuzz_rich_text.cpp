// fuzz-links: vkta_ui
// Rich text comes from the scripts and the text tables: any bytes become a displayed form whose
// link indices lie inside its quads, a layout whose link boxes lie inside the mesh, and a letter
// spacing pass that keeps every triangle and every position finite. The first byte picks the
// alignment, the wrapping and the spacing; the rest is the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/assets/Font.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"
#include "ui/LetterSpacing.h"
#include "ui/RichTextEx.h"
#include "ui/UiWidgetTypes.h"

namespace {

void CheckAt(bool ok, int line) {
    if (!ok) {
        std::fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}
#define Check(x) CheckAt((x), __LINE__)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    if (size == 0 || size > 8192) {
        return 0;
    }
    engine::Engine engine;
    engine.settings().isPlaying = true;
    UiWidgetTypes::Register();
    const std::uint8_t options = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    engine::SceneObject* o = engine::SceneObject::CreateWith<engine::RectTransform>("Rich");
    auto* rich = o->AddComponent<RichTextEx>();
    rich->rectTransform()->setSizeDelta(engine::Vec2(240, 120));
    rich->setFont(engine::Font::Fixed());
    rich->setFontSize(16);
    rich->setAlignment(static_cast<engine::TextAnchor>(options % 9));
    rich->setHorizontalOverflow((options & 0x10) != 0 ? engine::HorizontalWrapMode::Overflow
                                                      : engine::HorizontalWrapMode::Wrap);
    rich->setText(text);

    // The displayed form: every link starts at or before its text's last quad (one trailing quad).
    const std::int64_t quads = static_cast<std::int64_t>(engine::Font::CodePoints(rich->outputText()).size()) + 1;
    for (const RichTextEx::HrefInfo& info : rich->hrefInfos()) {
        Check(info.startIndex >= 0 && info.startIndex % 4 == 0);
        Check(info.endIndex >= info.startIndex - 1);
        Check(info.endIndex < quads * 4);
    }

    // The layout and the box walk: each box inside the mesh's extent.
    const engine::VertexHelper& plain = rich->mesh();
    const int count = plain.currentVertCount();
    const int corners = plain.currentIndexCount();
    if (count > 0) {
        engine::Vec2 mn(INFINITY, INFINITY), mx(-INFINITY, -INFINITY);
        for (const engine::UIVertex& v : plain.vertices()) {
            Check(std::isfinite(v.position.x) && std::isfinite(v.position.y));
            mn = engine::Vec2::Min(mn, engine::Vec2(v.position.x, v.position.y));
            mx = engine::Vec2::Max(mx, engine::Vec2(v.position.x, v.position.y));
        }
        for (const RichTextEx::HrefInfo& info : rich->hrefInfos()) {
            Check(info.startIndex >= count || !info.boxes.empty());
            for (const engine::Rect& box : info.boxes) {
                Check(box.width >= 0 && box.height >= 0);
                // x + width is the box's own right edge, rounded once more than the vertex it came from.
                const float ex = 1e-4f * (1.0f + std::fabs(mx.x)), ey = 1e-4f * (1.0f + std::fabs(mx.y));
                Check(box.x >= mn.x && box.y >= mn.y && box.x + box.width <= mx.x + ex &&
                      box.y + box.height <= mx.y + ey);
            }
        }
    }

    // Letter spacing over the same layout, with and without its own tag rules.
    auto* spacing = o->AddComponent<LetterSpacing>();
    spacing->useRichText = (options & 0x20) != 0;
    spacing->setSpacing((options & 0x40) != 0 ? -35.0f : 60.0f);
    // The effect counts characters in the text as written while the layout's lines are those of
    // the displayed form, which links make longer: a line starting past the written text is the
    // effect's own error, raised to the frame loop, never a read past the end.
    try {
        (void)rich->mesh();
    } catch (const std::out_of_range&) {
        return 0;
    }
    const engine::VertexHelper& spaced = rich->mesh();
    // The effect works on the triangle stream: one vertex per triangle corner.
    Check(spaced.currentVertCount() == corners);
    for (const engine::UIVertex& v : spaced.vertices()) {
        Check(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    }
    return 0;
}
