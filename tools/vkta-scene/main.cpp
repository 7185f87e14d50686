// vkta-scene: writes the application resources that ship beside the executable: the start scene
// (a JSON scene with the entry, the loading view, the logo, the start-up dialogs, the game manager
// object and the panel parents) and the logo's animation clip. Built from code so the stored form
// always matches what the client reads.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/DownloadConfirm.h"
#include "app/ErrorPanel.h"
#include "app/ExitConfirmPanel.h"
#include "app/Preloading.h"
#include "app/UnpackageConfirm.h"
#include "engine/assets/AnimationClip.h"
#include "engine/assets/Font.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/AssetResolver.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/serial/SceneLoader.h"
#include "engine/tween/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "MinimapPanel.h"
#include "script/Main.h"
#include "script/OpLogo.h"
#include "hexmap/HexmapTypes.h"
#include "script/StartUpPlan.h"
#include "ui/LocalizationText.h"
#include "ui/RichTextEx.h"
#include "ui/ScreenCaptureTool.h"
#include "ui/ScrollPageView.h"
#include "ui/ScrollViewNavigation.h"
#include "ui/UiWidgetTypes.h"
#include "views/BoardSampleContent.h"
#include "views/ViewsTypes.h"

using namespace engine;

namespace {

// The logo shows for a second and a half, then fades out, so it never covers the game behind it.
const char* kLogoClip = R"({
  "length": 2.0,
  "events": [
    {"time": 0.0, "functionName": "AniStart"},
    {"time": 2.0, "functionName": "AniEnd"}
  ],
  "curves": [
    {"path": "", "type": "CanvasGroup", "property": "m_Alpha",
     "keys": [{"time": 0.0, "value": 1.0}, {"time": 1.5, "value": 1.0}, {"time": 2.0, "value": 0.0}]}
  ]
}
)";

// A size of (0, 0) is the signal to stretch, and `pos` is then ignored: Ui("Panels", root) fills
// the canvas, while a size of (160, 60) gives a fixed box placed at `pos`. A null parent makes the
// object a root, which is how the sample panels start.
SceneObject* Ui(const std::string& name, Transform* parent, Vec2 size = Vec2(0, 0), Vec2 pos = Vec2(0, 0)) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>(name);
    o->setLayer(5);
    o->transform()->SetParent(parent, false);
    // The cast holds because the object was created with a RectTransform as its transform.
    auto* rt = static_cast<RectTransform*>(o->transform());
    if (size == Vec2(0, 0)) {
        // Stretched over the parent.
        rt->setAnchorMin(Vec2(0, 0));
        rt->setAnchorMax(Vec2(1, 1));
        // The size is counted on top of the span between the anchors, so zero means exactly as
        // large as the parent.
        rt->setSizeDelta(Vec2(0, 0));
    } else {
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(pos);
    }
    return o;
}

// Returns the Text and not its object, so a caller can adjust it in the same expression, such as
// the page numbers at size 40 or the logo at 96.
Text* Label(const std::string& name, Transform* parent, const std::string& text, Vec2 size, Vec2 pos) {
    Text* t = Ui(name, parent, size, pos)->AddComponent<Text>();
    t->setText(text);
    t->setFont(Font::Default());
    t->setColor(Color(0.93f, 0.93f, 0.9f, 1.0f)); // light on the screens' dark panels
    t->setFontSize(24);
    t->setAlignment(TextAnchor::MiddleCenter);
    return t;
}

// The caption is a child that must keep the name "Text": main finds it by that name to wire the
// confirm and cancel captions of two dialogs.
SceneObject* ButtonWith(const std::string& name, Transform* parent, const std::string& caption, Vec2 pos) {
    SceneObject* b = Ui(name, parent, Vec2(160, 60), pos);
    b->AddComponent<Image>()->setColor(Color(0.25f, 0.3f, 0.4f, 1.0f));
    b->AddComponent<Button>();
    Label("Text", b->transform(), caption, Vec2(160, 60), Vec2(0, 0));
    return b;
}

SceneObject* Dialog(const std::string& name, Transform* parent) {
    SceneObject* d = Ui(name, parent, Vec2(640, 360), Vec2(0, 0));
    d->AddComponent<Image>()->setColor(Color(0.1f, 0.1f, 0.12f, 0.95f));
    return d;
}

// A short mono 16-bit tone, so the sample's sounds and music are real clips.
std::string Wav(float seconds, float hz) {
    // The length is cut to whole samples. Wav(0.2f, 880) has n = 1600 samples, so 3200 bytes of
    // sound after a 44-byte header.
    const int rate = 8000;
    const int n = static_cast<int>(seconds * rate);
    std::string d;
    // Both helpers write the low byte first, as WAV requires, by shifting and not by copying
    // memory, so the result does not depend on the machine's byte order.
    auto u32 = [&d](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            d += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    auto u16 = [&d](uint16_t v) {
        d += static_cast<char>(v & 0xFF);
        d += static_cast<char>(v >> 8);
    };
    d += "RIFF";
    // Counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36, plus 2 bytes a sample. For 1600 samples that is 3236.
    u32(36 + n * 2);
    d += "WAVEfmt ";
    // The format chunk: 16 bytes long, PCM, one channel, 8000 samples a second, 16000 bytes a
    // second, 2 bytes a sample frame, 16 bits a sample. The byte rate and frame size follow from
    // mono 16-bit and must change with them.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    d += "data";
    u32(n * 2);
    for (int i = 0; i < n; ++i) {
        // The factor 0.2 keeps the peak near 6553 of 32767, so the conversion below cannot
        // overflow. Both tones used here hold whole cycles (176 in 0.2 s at 880 Hz, 220 in 1 s at
        // 220 Hz), so the music can repeat without a jump at the seam.
        const float v = 0.2f * std::sin(6.2831853f * hz * static_cast<float>(i) / rate);
        // Goes through int16_t first, because converting a negative float straight to an unsigned
        // type is undefined. A sample of -1 becomes 0xFFFF, which reads back as -1.
        u16(static_cast<uint16_t>(static_cast<int16_t>(v * 32767.0f)));
    }
    return d;
}

void WriteText(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode matters because PNG and WAV bytes pass through here too, and text mode could
    // change their line-end bytes on Windows. An existing file is replaced.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// A scroll view of `size` at `pos`: a masked viewport over the returned content rectangle.
RectTransform* ScrollView(SceneObject* view, Vec2 contentSize, bool horizontal) {
    // The view is its own viewport: the Mask clips the content to the shape of this Image, so the
    // two components belong together on the same object.
    view->AddComponent<Image>()->setColor(Color(0.05f, 0.07f, 0.1f, 1.0f));
    view->AddComponent<Mask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = horizontal;
    scroll->vertical = !horizontal;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    SceneObject* content = Ui("Content", view->transform(), contentSize, Vec2(0, 0));
    auto* rt = static_cast<RectTransform*>(content->transform());
    // Pinned to the view's left edge (pages) or top edge (the list).
    const Vec2 corner = horizontal ? Vec2(0.0f, 0.5f) : Vec2(0.5f, 1.0f);
    // Anchors and pivot share one point, so position (0, 0) lays the content's edge on the view's
    // edge. The 1380-wide pages then start at the left of their 460-wide view and run out to the
    // right; a centred pivot would start the view on the middle page.
    rt->setAnchorMin(corner);
    rt->setAnchorMax(corner);
    rt->setPivot(corner);
    rt->setAnchoredPosition(Vec2(0, 0));
    scroll->setViewport(static_cast<RectTransform*>(view->transform()));
    scroll->setContent(rt);
    return rt;
}

// The page dots: one texture, grey on the left half, white on the right, both round.
std::string DotsPng() {
    const int w = 32, h = 16;
    // All zero means fully transparent, so pixels outside the dots are simply skipped below.
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // x % 16 draws the same disc in each half. Its centre lies between pixels 7 and 8 and
            // its radius is 7. In row 7, x = 0 gives 56.25 + 0.25, over 49 and clear, while x = 1
            // gives 42.5 and is drawn. The clear edge columns keep the two dots apart.
            const float dx = static_cast<float>(x % 16) - 7.5f, dy = static_cast<float>(y) - 7.5f;
            if (dx * dx + dy * dy > 49.0f) {
                continue;
            }
            const std::uint8_t v = x < 16 ? 110 : 255;
            std::uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    const std::vector<std::uint8_t> png = ImageCodec::EncodePng(w, h, rgba.data());
    return std::string(png.begin(), png.end());
}

// "prefabs-uisample": the widgets sample panel "UISample", a translated title, a text with one
// link, three pages with buttons and dots, and a list of ten items with a navigator.
bool WriteUiSample(const std::string& src) {
    const std::string dir = src + "/bundles/prefabs-uisample/";
    std::filesystem::create_directories(dir);
    WriteText(dir + "Dots.png", DotsPng());
    // Given only its size here; the pixels are in the Dots.png written above. The sprites need the
    // object to cut from while the panel is built.
    auto dots = std::make_shared<Texture2D>(32, 16);
    std::shared_ptr<Sprite> dot[2];
    const char* dotNames[2] = {"PagePoint", "CurrentPagePoint"};
    for (int i = 0; i < 2; ++i) {
        dot[i] = Sprite::Create(dots, engine::Rect(16.0f * static_cast<float>(i), 0, 16, 16), Vec2(0.5f, 0.5f), 100);
        dot[i]->setName(dotNames[i]);
        // Ties the sprite in memory to its asset name and bundle, so the saved panel can refer to
        // it by those. This has to happen before the panel is saved.
        AssetResolver::Remember(dot[i], {dotNames[i], "prefabs-uisample"});
        // Describes the same rectangle as the Sprite::Create call above, so the two must change
        // together. For i = 1 both give x = 16, the white half.
        WriteText(dir + dotNames[i] + ".sprite", R"({"texture": "Dots", "rect": [)" + std::to_string(16 * i) +
                                                     R"(, 0, 16, 16], "pivot": [0.5, 0.5], "pixelsPerUnit": 100})");
    }

    SceneObject* panel = Ui("UISample", nullptr, Vec2(1040, 620), Vec2(0, 0));
    panel->AddComponent<Image>()->setColor(Color(0.12f, 0.14f, 0.2f, 0.97f));
    Text* title = Label("Title", panel->transform(), "你好", Vec2(1000, 60), Vec2(0, 260));
    title->setFontSize(36);
    title->sceneObject()->AddComponent<Ostrel::LocalizationText>();

    SceneObject* linkObject = Ui("Link", panel->transform(), Vec2(1000, 44), Vec2(0, 200));
    auto* link = linkObject->AddComponent<RichTextEx>();
    link->setFont(Font::Default());
    link->setFontSize(28);
    link->setAlignment(TextAnchor::MiddleCenter);
    link->setColor(Color(0.93f, 0.93f, 0.9f, 1.0f));
    link->setText("<a href=field-guide>Read the field guide</a>");

    SceneObject* pagesObject = Ui("Pages", panel->transform(), Vec2(460, 300), Vec2(-255, -10));
    RectTransform* pageContent = ScrollView(pagesObject, Vec2(3 * 460, 300), true);
    const Color pageColours[3] = {Color(0.55f, 0.25f, 0.2f, 1), Color(0.2f, 0.45f, 0.25f, 1),
                                  Color(0.2f, 0.3f, 0.55f, 1)};
    // Positions count from the middle of the 1380-wide content. The three 460-wide slots have
    // their centres at -460, 0 and 460, and a 440-wide page leaves a gap of 20 between neighbours.
    for (int i = 0; i < 3; ++i) {
        SceneObject* page = Ui("Page" + std::to_string(i + 1), pageContent, Vec2(440, 280),
                               Vec2(-460.0f + 460.0f * static_cast<float>(i), 0));
        page->AddComponent<Image>()->setColor(pageColours[i]);
        Label("Text", page->transform(), "Page " + std::to_string(i + 1), Vec2(440, 80), Vec2(0, 0))->setFontSize(40);
    }
    auto* pageView = pagesObject->AddComponent<Ostrel::ScrollPageView>();
    pageView->prevPage = ButtonWith("Prev", panel->transform(), "<", Vec2(-425, -215))->GetComponent<Button>();
    pageView->nextPage = ButtonWith("Next", panel->transform(), ">", Vec2(-85, -215))->GetComponent<Button>();
    // ButtonWith has a fixed size, so the two arrows are made smaller afterwards. Find goes by
    // name, so these names must match the ones given just above.
    for (const char* name : {"Prev", "Next"}) {
        static_cast<RectTransform*>(panel->transform()->Find(name))->setSizeDelta(Vec2(80, 50));
    }
    pageView->pagePoints = Ui("Dots", panel->transform(), Vec2(120, 20), Vec2(-255, -215));
    pageView->pagePoint = dot[0];
    pageView->currentPagePoint = dot[1];

    SceneObject* listObject = Ui("List", panel->transform(), Vec2(440, 380), Vec2(265, -50));
    RectTransform* items = ScrollView(listObject, Vec2(440, 10 * 60), false);
    // Ten slots of 60 fill the 600-high content: item 0 sits at 270, item 9 at -270, and a height
    // of 52 leaves 8 between items. Another item count needs a new content height and a new first
    // position.
    for (int i = 0; i < 10; ++i) {
        SceneObject* item = Ui("Item" + std::to_string(i), items, Vec2(420, 52),
                               Vec2(0, 270.0f - 60.0f * static_cast<float>(i)));
        item->AddComponent<Image>()->setColor(i == 7 ? Color(0.6f, 0.5f, 0.15f, 1) : Color(0.25f, 0.3f, 0.4f, 1));
        Label("Text", item->transform(), "Item " + std::to_string(i), Vec2(420, 52), Vec2(0, 0));
    }
    auto* navigation = listObject->AddComponent<ScrollViewNavigation>();
    navigation->scrollRect = listObject->GetComponent<ScrollRect>();
    // The list object doubles as the viewport, the same arrangement that ScrollView set up.
    navigation->viewport = static_cast<RectTransform*>(listObject->transform());
    navigation->content = items;
    return ObjectTemplate::FromObject(*panel)->SaveFile(dir + "UISample.prefab");
}

// The sample content's generated bundle sources: the error panel, a panel, a sound and a music.
int WriteSample(const std::string& src) {
    // The steps run in order and the first failure ends the run with 1; files written by earlier
    // steps stay on disk. The folders are made first so that the prefab saves below have somewhere
    // to go.
    for (const char* folder : {"prefabs-errorpanel", "prefabs-hellopanel", "sounds", "musics"}) {
        std::filesystem::create_directories(src + "/bundles/" + folder);
    }
    SceneObject* panel = Ui("ErrorPanel", nullptr, Vec2(800, 500), Vec2(0, 0));
    panel->AddComponent<Image>()->setColor(Color(0.2f, 0.05f, 0.05f, 0.95f));
    // The component's fields are filled with parts of this same panel, so the links stay inside
    // the one prefab.
    auto* error = panel->AddComponent<ErrorPanel>();
    SceneObject* scroll = Ui("Scroll", panel->transform(), Vec2(760, 380), Vec2(0, 30));
    error->scrollRect = scroll->AddComponent<ScrollRect>();
    error->errorText = Label("Error", scroll->transform(), "", Vec2(760, 380), Vec2(0, 0));
    error->okButton = ButtonWith("Ok", panel->transform(), "确 定", Vec2(0, -200))->GetComponent<Button>();
    if (!ObjectTemplate::FromObject(*panel)->SaveFile(src + "/bundles/prefabs-errorpanel/ErrorPanel.prefab")) {
        return 1;
    }
    SceneObject* hello = Ui("HelloPanel", nullptr, Vec2(600, 300), Vec2(0, 0));
    hello->AddComponent<Image>()->setColor(Color(0.1f, 0.2f, 0.3f, 0.95f));
    Label("Title", hello->transform(), "你好", Vec2(600, 100), Vec2(0, 50));
    if (!ObjectTemplate::FromObject(*hello)->SaveFile(src + "/bundles/prefabs-hellopanel/HelloPanel.prefab")) {
        return 1;
    }
    if (!WriteUiSample(src)) {
        return 1;
    }
    std::filesystem::create_directories(src + "/bundles/prefabs-minimappanel");
    if (!ObjectTemplate::FromObject(*MakeMinimapPanel())->SaveFile(src + "/bundles/prefabs-minimappanel/MinimapPanel.prefab")) {
        return 1;
    }
    WriteText(src + "/bundles/sounds/click.wav", Wav(0.2f, 880.0f));
    WriteText(src + "/bundles/musics/bgm.wav", Wav(1.0f, 220.0f));
    // This step reports failure by throwing, not by a return value, so it is turned into the
    // message and exit code here.
    try {
        Ostrel::BoardSampleContent::WriteBundleSources(src + "/bundles");
    } catch (const std::exception& e) {
        std::cerr << "vkta-scene: " << e.what() << "\n";
        return 1;
    }
    std::cout << "vkta-scene: wrote the sample bundle sources in " << src << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The sample form needs exactly three arguments with "--sample" in the middle. Any other count
    // but two prints the usage and returns 2, which keeps a wrong call apart from a failed write,
    // 1.
    const bool sample = argc == 3 && std::string(argv[1]) == "--sample";
    if (argc != 2 && !sample) {
        std::cerr << "usage: vkta-scene OUT_DIR | vkta-scene --sample SRC_DIR\n";
        return 2;
    }
    // The folder is the last argument in both forms: argv[1] for the scene, argv[2] for the
    // sample.
    const std::string out = argv[argc - 1];
    Engine engine;
    engine.settings().isPlaying = false; // nothing runs: the objects are only built and saved
    // Types are registered before the branch because both paths build and save objects that use
    // them.
    Brimwork::StartUpPlan::RegisterTypes();
    HexmapTypes::Register();
    UiWidgetTypes::Register();
    ViewsTypes::Register();
    // One run writes either the sample sources or the start scene; this return keeps the scene
    // objects below from being built for a sample.
    if (sample) {
        return WriteSample(out);
    }
    // Creates OUT itself along the way, which start.json needs at the end.
    std::filesystem::create_directories(out + "/Resources");
    {
        std::ofstream clip(out + "/Resources/LogoAnimation.anim", std::ios::binary | std::ios::trunc);
        clip << kLogoClip;
    }

    // SceneLoader::Save at the end is given no list of objects, so whatever is created from here
    // on belongs to the scene. A helper object made for a moment would be saved too.
    SceneObject* gameManager = SceneObject::Create("GameManager");
    gameManager->AddComponent<AudioSource>()->loop = true;

    // The scripts' screenshot service, reached through ScreenCaptureTool.Instance.
    SceneObject::Create("ScreenCaptureTool")->AddComponent<ScreenCaptureTool>();

    SceneObject* eventSystem = SceneObject::Create("EventSystem");
    eventSystem->AddComponent<EventSystem>();

    SceneObject* canvas = SceneObject::CreateWith<RectTransform>("Canvas");
    // The same layer number that Ui gives its objects.
    canvas->setLayer(5);
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Vec2(1280, 720);
    canvas->AddComponent<GraphicRaycaster>();
    Transform* root = canvas->transform();

    // No size is passed for these three, so each fills the canvas. Their tags repeat their names,
    // so a rename has to cover both.
    SceneObject* panels = Ui("Panels", root);
    panels->setTag("Panels");
    SceneObject* loading = Ui("Loading", root);
    loading->setTag("Loading");
    SceneObject* reconn = Ui("Reconn", root);
    reconn->setTag("Reconn");

    SceneObject* preloadingObject = Ui("Preloading", root);
    preloadingObject->AddComponent<Image>()->setColor(Color(0.05f, 0.06f, 0.08f, 1.0f));
    auto* preloading = preloadingObject->AddComponent<Preloading>();
    preloading->loadingMessage = Label("Status", preloadingObject->transform(), "", Vec2(1000, 40), Vec2(0, -260));
    Text* download = Label("Download", preloadingObject->transform(), "", Vec2(1000, 40), Vec2(0, -310));
    preloading->downloadMessage = download;
    // Switched off on its own as well as with its parent, so turning on Preloading shows the
    // status line while the download line waits for its own switch.
    download->sceneObject()->SetActive(false);
    preloadingObject->SetActive(false);

    SceneObject* logo = Ui("Logo", root, Vec2(600, 200), Vec2(0, 80));
    logo->AddComponent<OpLogo>();
    // The clip's alpha curve has an empty path and the type CanvasGroup, so it acts on the object
    // that holds the Animation. The group therefore has to sit here and not on a child, and it
    // fades both labels at once.
    logo->AddComponent<CanvasGroup>();
    auto* animation = logo->AddComponent<Animation>();
    // The clip object stays empty apart from its name. Remembering it under "Resources" lets the
    // scene refer to the LogoAnimation.anim written above, so the name here and the file name must
    // agree.
    auto clip = std::make_shared<AnimationClip>("LogoAnimation");
    AssetResolver::Remember(clip, {"LogoAnimation", "Resources"});
    animation->setClip(clip);
    Label("Jp", logo->transform(), "vkta", Vec2(600, 200), Vec2(0, 0))->setFontSize(96);
    Label("Chn", logo->transform(), "vkta", Vec2(600, 200), Vec2(0, 0))->setFontSize(96);
    logo->SetActive(false);

    // Nothing else here uses the pointer; the object is made for its place in the saved scene, and
    // the cast just quiets the unused-variable warning.
    SceneObject* message = Ui("Message", root);
    (void)message;

    SceneObject* dc = Dialog("DownloadConfirm", root);
    auto* downloadConfirm = dc->AddComponent<DownloadConfirm>();
    downloadConfirm->text = Label("Text", dc->transform(), "", Vec2(600, 200), Vec2(0, 60));
    SceneObject* dcOk = ButtonWith("Confirm", dc->transform(), "确 定", Vec2(120, -110));
    SceneObject* dcCancel = ButtonWith("Cancel", dc->transform(), "取 消", Vec2(-120, -110));
    // Depends on ButtonWith naming its caption child "Text". A different name there would leave
    // Find without a match and break this chain.
    downloadConfirm->comfirmText = dcOk->transform()->Find("Text")->sceneObject()->GetComponent<Text>();
    downloadConfirm->cancelText = dcCancel->transform()->Find("Text")->sceneObject()->GetComponent<Text>();
    downloadConfirm->confirmButton = dcOk->GetComponent<Button>();
    downloadConfirm->cancelButton = dcCancel->GetComponent<Button>();
    dc->SetActive(false);

    SceneObject* uc = Dialog("UnpackageConfirm", root);
    auto* unpackageConfirm = uc->AddComponent<UnpackageConfirm>();
    // This dialog takes just the buttons and has no caption fields, so no lookup by name is
    // needed. Its message starts empty, as in DownloadConfirm.
    unpackageConfirm->textLabel = Label("Text", uc->transform(), "", Vec2(600, 200), Vec2(0, 60));
    unpackageConfirm->okBtn = ButtonWith("Confirm", uc->transform(), "确 定", Vec2(120, -110));
    unpackageConfirm->cancelBtn = ButtonWith("Cancel", uc->transform(), "取 消", Vec2(-120, -110));
    uc->SetActive(false);

    SceneObject* ec = Dialog("ExitConfirm", root);
    auto* exitConfirm = ec->AddComponent<ExitConfirmPanel>();
    // Unlike the other two dialogs, this one has its question stored in the scene.
    exitConfirm->text = Label("Text", ec->transform(), "确定退出游戏吗？", Vec2(600, 200), Vec2(0, 60));
    SceneObject* ecOk = ButtonWith("Confirm", ec->transform(), "确 定", Vec2(120, -110));
    SceneObject* ecCancel = ButtonWith("Cancel", ec->transform(), "取 消", Vec2(-120, -110));
    exitConfirm->comfirmText = ecOk->transform()->Find("Text")->sceneObject()->GetComponent<Text>();
    exitConfirm->cancelText = ecCancel->transform()->Find("Text")->sceneObject()->GetComponent<Text>();
    exitConfirm->confirmButton = ecOk->GetComponent<Button>();
    exitConfirm->cancelButton = ecCancel->GetComponent<Button>();
    ec->SetActive(false);

    // Comes last because it stores pointers to the dialogs, the logo and the loading view built
    // above. Those all start inactive, while this object stays active and holds the direct links
    // to them.
    SceneObject* mainObject = SceneObject::Create("Main");
    auto* main = mainObject->AddComponent<Brimwork::Main>();
    main->exitConfirm = exitConfirm;
    main->downloadConfirm = downloadConfirm;
    main->unpackageConfirm = unpackageConfirm;
    main->Oplogo = logo;
    main->Preloading = preloadingObject;

    // The clip is already on disk by now, so a failed save leaves it there without a scene.
    if (!SceneLoader::Save(out + "/start.json", "start")) {
        std::cerr << "vkta-scene: cannot write " << out << "/start.json\n";
        return 1;
    }
    std::cout << "vkta-scene: wrote " << out << "/start.json\n";
    return 0;
}
