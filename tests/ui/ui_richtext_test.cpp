// Rich text with links: the displayed form and link indices, hit boxes from the layout (fixed font
// at size 20: narrow characters 10 wide, CJK 20, lines 23 high), taps and the two text services.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "support/TestSupport.h"
#include "ui/UiEventScene.h"
#include "ui/RichTextEx.h"

using namespace engine;

namespace {

// The tag written in place of a link's opening. It is 17 characters long, and the link indices
// count four vertices per character, so a link at the very start of a text begins at 17 × 4 = 68.
const std::string kBlue = "<color='#0000FF'>";

// Most tests build a text with Make and read the link list, which follows the text at once, or the
// hit boxes, which exist only after a mesh build. Boxes does that build itself; tests that use Tap
// call mesh() first. Tap skips the event system, which the touch test at the end covers.
class RichTextTest : public vtest::EngineTest {
public:
    // With the pivot at the top-left corner, boxes and tap points share one origin: x grows to the
    // right and the first line spans y 0 down to -23.
    RichTextEx* Make(const std::string& text, Vec2 size = Vec2(400, 200), SceneObject* parent = nullptr) {
        SceneObject* o = SceneObject::Create("Rich");
        if (parent != nullptr) {
            o->transform()->SetParent(parent->transform());
        }
        RichTextEx* t = o->AddComponent<RichTextEx>();
        t->rectTransform()->setSizeDelta(size);
        t->rectTransform()->setPivot(Vec2(0, 1));
        t->setFont(Font::Fixed());
        t->setFontSize(20);
        t->setText(text);
        return t;
    }
    static std::vector<Rect> Boxes(RichTextEx* t, size_t link) {
        t->mesh();
        // Uses at(), so a link that was not recognised raises an exception instead of reading past
        // the list.
        return t->hrefInfos().at(link).boxes;
    }
    static void Tap(RichTextEx* t, Vec2 p) {
        PointerEventData e;
        e.position = p;
        t->OnPointerClick(e);
    }
};

// The rectangle's x and y are its lower-left corner, so a box on the first line has y -23 and
// height 23, and its top edge is at 0.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

struct IndexCase {
    const char* name;
    std::string text;
    std::string output;
    // First vertex, last vertex (inclusive) and href of each link, counted in the output text with
    // its tags.
    std::vector<std::tuple<int, int, std::string>> links;
};

TEST_F(RichTextTest, OutputTextAndLinkIndices) {
    // In the two-link case the second link follows 17 + 1 + 8 + 1 + 17 = 44 characters, so it runs
    // from 176 to 183. An empty link ends one before its start, at 67. The Chinese case shows that
    // characters are counted and not bytes: one character and the tag make 18, times 4 is 72.
    const IndexCase cases[] = {
        {"one link", "x<a href=h>ab</a>y", "x" + kBlue + "ab</color>y", {{72, 79, "h"}}},
        {"two links",
         "<a href=p>a</a>-<a href=q>bc</a>",
         kBlue + "a</color>-" + kBlue + "bc</color>",
         {{68, 71, "p"}, {4 * 44, 4 * 46 - 1, "q"}}},
        {"empty link text", "<a href=e></a>", kBlue + "</color>", {{68, 67, "e"}}},
        {"Chinese link text", "\xe4\xb8\xad<a href=u>\xe6\x96\x87\xe5\xad\x97</a>",
         "\xe4\xb8\xad" + kBlue + "\xe6\x96\x87\xe5\xad\x97</color>", {{72, 79, "u"}}},
        {"a quoted href keeps its quotes", "<a href=\"w.com\">go</a>", kBlue + "go</color>", {{68, 75, "\"w.com\""}}},
        {"an unclosed opening stays text", "<a href=x>abc", "<a href=x>abc", {}},
        {"white space in the href: no link", "<a href=a b>c</a>", "<a href=a b>c</a>", {}},
        {"a break inside the link text", "<a href=n>a\nb</a>", kBlue + "a\nb</color>", {{68, 79, "n"}}},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        RichTextEx* t = Make(c.text);
        EXPECT_EQ(t->outputText(), c.output);
        // The count has to match before the loop indexes into the list.
        ASSERT_EQ(t->hrefInfos().size(), c.links.size());
        for (size_t i = 0; i < c.links.size(); ++i) {
            EXPECT_EQ(t->hrefInfos()[i].startIndex, std::get<0>(c.links[i]));
            EXPECT_EQ(t->hrefInfos()[i].endIndex, std::get<1>(c.links[i]));
            EXPECT_EQ(t->hrefInfos()[i].name, std::get<2>(c.links[i]));
        }
    }
}

TEST_F(RichTextTest, LongUnclosedTextPassesThrough) {
    std::string text;
    // Adds ten characters at a time, so the text ends with 10000 openings and no closing tag. The
    // parser has to give up on all of them and return the input unchanged.
    while (text.size() < 100000) {
        text += "<a href=x>";
    }
    RichTextEx* t = Make("");
    EXPECT_EQ(t->GetOutputText(text), text);
    EXPECT_TRUE(t->hrefInfos().empty());
}

TEST_F(RichTextTest, BoxesFollowTheLayout) {
    // One line: "cd" at x 20..40.
    ExpectRect(Boxes(Make("ab<a href=x>cd</a>"), 0)[0], 20, -23, 20, 23);

    // 60 wide: "abcdef " on the first line, the link wraps after its space onto the second.
    const std::vector<Rect> wrapped = Boxes(Make("abcd<a href=x>ef gh</a>", Vec2(60, 200)), 0);
    // The line is 60 wide and "abcd" takes 40. The first box still measures 30, because the space
    // at which the line wraps belongs to the link and hangs over the edge.
    ASSERT_EQ(wrapped.size(), 2u);
    ExpectRect(wrapped[0], 40, -23, 30, 23);
    ExpectRect(wrapped[1], 0, -46, 20, 23);

    // The link's line does not fit the box and is dropped with its quads: no box.
    EXPECT_TRUE(Boxes(Make("a\n<a href=x>b</a>", Vec2(400, 30)), 0).empty());

    // Empty link text: one rectangle of zero size.
    const std::vector<Rect> empty = Boxes(Make("a<a href=e></a>"), 0);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].width, 0.0f);
    EXPECT_EQ(empty[0].height, 0.0f);
}

TEST_F(RichTextTest, WithoutAFontTheOldBoxesStay) {
    RichTextEx* t = Make("<a href=x>ab</a>");
    t->mesh();
    t->setFont(nullptr);
    EXPECT_EQ(t->mesh().currentVertCount(), 0);
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    // The link list follows the text at once, its boxes only at the next build with a font.
    EXPECT_TRUE(t->hrefInfos()[0].boxes.empty());
    // Replaces the link list although there is no font: the name changes to "y" straight away,
    // while the build without a font makes no boxes.
    t->setText("<a href=y>cd</a> and more");
    t->mesh();
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    EXPECT_EQ(t->hrefInfos()[0].name, "y");
    EXPECT_TRUE(t->hrefInfos()[0].boxes.empty());
}

TEST_F(RichTextTest, CanvasScaleKeepsLocalBoxes) {
    SceneObject* root = SceneObject::Create("Canvas");
    Canvas* canvas = root->AddComponent<Canvas>();
    // The scale affects the size on the screen, not the text's own units, so the box has the same
    // numbers as without a canvas.
    canvas->setScaleFactor(2);
    RichTextEx* scaled = Make("ab<a href=x>cd</a>", Vec2(400, 200), root);
    ExpectRect(Boxes(scaled, 0)[0], 20, -23, 20, 23);
}

TEST_F(RichTextTest, TapsReachTheLinkUnderThePoint) {
    RichTextEx* t = Make("<a href=first>ab</a> <a href=second>cd</a>");
    // Boxes come from the mesh build, so without it the taps would find nothing. "ab" covers x
    // 0..20, the space 20..30 and "cd" 30..50.
    t->mesh();
    std::vector<std::string> log;
    t->onHrefClick = [&](const std::string& n) { log.push_back("click " + n); };
    t->GetUrl = [&](const std::string& n) { log.push_back("url " + n); };
    Tap(t, Vec2(5, -10));
    Tap(t, Vec2(35, -10));
    Tap(t, Vec2(25, -10)); // the space between them
    Tap(t, Vec2(5, -30));  // below the line
    // On a hit onHrefClick runs before GetUrl with the same name. The two misses leave no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"click first", "url first", "click second", "url second"}));
}

TEST_F(RichTextTest, ARaisingClickCallbackStopsBeforeGetUrl) {
    RichTextEx* t = Make("<a href=x>ab</a>");
    t->mesh();
    bool urlCalled = false;
    t->onHrefClick = [](const std::string&) { throw std::runtime_error("script failed"); };
    t->GetUrl = [&](const std::string&) { urlCalled = true; };
    // The exception travels out through OnPointerClick, and that is why the second callback is not
    // reached.
    EXPECT_THROW(Tap(t, Vec2(5, -10)), std::runtime_error);
    EXPECT_FALSE(urlCalled);
}

TEST_F(RichTextTest, ZeroSizeBoxIsNeverHit) {
    RichTextEx* t = Make("a<a href=e></a>");
    const Rect box = Boxes(t, 0)[0];
    bool clicked = false;
    t->onHrefClick = [&](const std::string&) { clicked = true; };
    // Taps exactly on the box's corner, the one point that a comparison including both edges would
    // count as inside.
    Tap(t, Vec2(box.x, box.y));
    EXPECT_FALSE(clicked);
}

TEST_F(RichTextTest, UrlInText) {
    // The result is the bare host: no scheme, no path, no Chinese neighbours, with its case kept.
    // The part before a dot is limited to 63 characters, so of 64 letters the first is left out.
    // Without a dot the result is empty.
    const std::pair<std::string, std::string> cases[] = {
        {"\xe8\xae\xbf\xe9\x97\xae www.abc.com\xe5\x90\xa7", "www.abc.com"},
        {"\xe8\xae\xbf\xe9\x97\xaewww.abc.com\xe5\x90\xa7", "www.abc.com"},
        {"see https://Example.ORG/path?q=1", "Example.ORG"},
        {"no dot here", ""},
        {std::string(64, 'a') + ".com", std::string(63, 'a') + ".com"},
        {"line one\nsub-domain.test ok", "sub-domain.test"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(RichTextEx::GetURLWithString(in), out) << in;
    }
}

TEST_F(RichTextTest, Ellipsis) {
    // Ten CJK characters, 20 wide each; the box shows five of them on its one line.
    std::string ten;
    for (int i = 0; i < 10; ++i) {
        ten += "\xe5\xad\x97";
    }
    std::string five;
    for (int i = 0; i < 5; ++i) {
        five += "\xe5\xad\x97";
    }
    RichTextEx* t = Make("", Vec2(100, 23));
    // A cut text keeps one character fewer than the limit, then gets two dots: limit 6 leaves five
    // characters.
    t->SetTextWithEllipsis(ten, 6);
    EXPECT_EQ(t->text(), five + "..");
    // The text is not longer than the limit, so it stays whole even though the box shows just half
    // of it.
    t->SetTextWithEllipsis(ten, 10);
    EXPECT_EQ(t->text(), ten);
    t->SetTextWithEllipsis(ten, 1);
    EXPECT_EQ(t->text(), "..");
    // A limit of 0 would ask for -1 characters, which raises an exception; limit 1 is the smallest
    // that works and leaves the dots alone.
    EXPECT_THROW(t->SetTextWithEllipsis(ten, 0), std::out_of_range);
    // Every character shows, so the count test passes and the length alone decides.
    RichTextEx* wide = Make("", Vec2(400, 23));
    wide->SetTextWithEllipsis("abcdefghij", 4);
    EXPECT_EQ(wide->text(), "abc..");
}

} // namespace

// A pixel-perfect canvas snaps the layout as it does a plain text's: the boxes are the snapped ones.
TEST_F(RichTextTest, PixelPerfectCanvasGivesTheSnappedBoxes) {
    SceneObject* root = SceneObject::Create("Canvas");
    root->AddComponent<Canvas>()->pixelPerfect = true;
    RichTextEx* rich = Make("ab<a href=x>cd</a>", Vec2(400, 200), root);
    // The fractions put the text between pixels. Snapping shifts the layout by -0.25 and -0.375 to
    // reach whole ones, so the box moves from x 20 to 19.75 and from y -23 to -23.375.
    rich->rectTransform()->setAnchoredPosition(Vec2(0.25f, 0.375f));
    ExpectRect(Boxes(rich, 0)[0], 19.75f, -23.375f, 20, 23);

    SceneObject* o = SceneObject::Create("Plain");
    o->transform()->SetParent(root->transform());
    Text* plain = o->AddComponent<Text>();
    plain->rectTransform()->setSizeDelta(Vec2(400, 200));
    plain->rectTransform()->setPivot(Vec2(0, 1));
    plain->rectTransform()->setAnchoredPosition(Vec2(0.25f, 0.375f));
    plain->setFont(Font::Fixed());
    plain->setFontSize(20);
    // The same string that the rich text produces as its output, so both meshes have a quad for
    // each of the same characters and can be compared vertex by vertex.
    plain->setText("ab<color='#0000FF'>cd</color>");
    const std::vector<UIVertex>& a = plain->mesh().vertices();
    const std::vector<UIVertex>& b = rich->mesh().vertices();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position) << i;
    }
}

// Touches injected through the event system reach the link under the finger; a tap beside the
// links reaches the text and no link.
TEST_F(RichTextTest, InjectedTouchesTapTheLinks) {
    SceneObject* root = uitest::CanvasWithEvents();
    RichTextEx* t = Make("<a href=first>ab</a> <a href=second>cd</a>", Vec2(400, 200), root);
    auto* rt = t->rectTransform();
    // Both anchors go to the parent's lower-left corner, which makes the anchored position below a
    // plain screen position.
    rt->setAnchorMin(Vec2(0, 0));
    rt->setAnchorMax(Vec2(0, 0));
    rt->setAnchoredPosition(Vec2(100, 300)); // the text's top-left corner on the screen
    std::vector<std::string> log;
    t->onHrefClick = [&](const std::string& n) { log.push_back(n); };
    // Runs a frame first, so the text has been laid out and has its boxes when the first touch
    // arrives.
    Step();
    // A tap takes three frames: press, release and no touch. The last one clears the finger, so
    // the next tap with the same id counts as a new press.
    auto tap = [&](Vec2 p) {
        Touch touch;
        touch.fingerId = 0;
        touch.position = p;
        touch.phase = TouchPhase::Began;
        Input::SetTouches({touch});
        Step();
        touch.phase = TouchPhase::Ended;
        Input::SetTouches({touch});
        Step();
        Input::SetTouches({});
        Step();
    };
    // Screen points minus the text's corner (100, 300) give local ones: (105, 290) is (5, -10) in
    // the first link and (135, 290) is (35, -10) in the second.
    tap(Vec2(105, 290));
    tap(Vec2(135, 290));
    tap(Vec2(125, 290)); // the space between the links
    tap(Vec2(600, 290)); // off the text
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // The injected touches are global state and must not reach the next test.
    Input::Reset();
}
