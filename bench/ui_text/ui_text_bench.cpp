// Text rebuilds of a 500-code-point text: through RichTextEx with LetterSpacing and TextGlow
// against the plain text element (goal: within 3 ×), and the link search of RichTextEx on 100 000
// against 25 000 characters of unclosed links (goal: within 4.4 ×, so the search stays linear).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/assets/Font.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"
#include "ui/LetterSpacing.h"
#include "ui/RichTextEx.h"
#include "ui/TextGlow.h"
#include "ui/UiWidgetTypes.h"

namespace {

using namespace engine;

// 500 code points: words, a few CJK characters and, for the rich text, two links.
std::string Words(bool links) {
    std::string s;
    int n = 0;
    while (n < 500) {
        if (links && (n == 100 || n == 300)) {
            s += "<a href=item" + std::to_string(n) + ">";
        }
        s += (n % 50 == 7) ? "\xe4\xbd\xa0" : (n % 6 == 5 ? " " : "w");
        if (links && (n == 120 || n == 320)) {
            s += "</a>";
        }
        ++n;
    }
    return s;
}

struct Setup {
    Setup() {
        Log::SetEcho(false);
        engine.settings().isPlaying = true;
        UiWidgetTypes::Register();
    }
    template <class T> T* Element(const std::string& text) {
        SceneObject* o = SceneObject::CreateWith<RectTransform>("Text");
        T* t = o->AddComponent<T>();
        t->rectTransform()->setSizeDelta(Vec2(600, 400));
        t->setFont(Font::Fixed());
        t->setFontSize(16);
        t->setText(text);
        return t;
    }
    Engine engine;
};

void BM_PlainTextRebuild(benchmark::State& state) {
    Setup s;
    Text* t = s.Element<Text>(Words(false));
    for (auto _ : state) {
        t->SetVerticesDirty();
        benchmark::DoNotOptimize(t->mesh().currentVertCount());
    }
}
BENCHMARK(BM_PlainTextRebuild);

void BM_RichTextWithEffectsRebuild(benchmark::State& state) {
    Setup s;
    RichTextEx* t = s.Element<RichTextEx>(Words(true));
    t->sceneObject()->AddComponent<LetterSpacing>()->setSpacing(20.0f);
    t->sceneObject()->AddComponent<TextGlow>();
    for (auto _ : state) {
        t->SetVerticesDirty(); // rebuilds the displayed form and the links as well
        benchmark::DoNotOptimize(t->mesh().currentVertCount());
    }
}
BENCHMARK(BM_RichTextWithEffectsRebuild);

void BM_OutputTextUnclosed(benchmark::State& state) {
    Setup s;
    RichTextEx* t = s.Element<RichTextEx>("");
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0))) {
        text += "<a href=x>";
    }
    text.resize(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(t->GetOutputText(text).size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OutputTextUnclosed)->Arg(25000)->Arg(100000)->Complexity();

} // namespace

BENCHMARK_MAIN();
