// The start-up screens: loading view, dialogs and the error panel.
#include <gtest/gtest.h>

#include <thread>

#include "app/AppFacade.h"
#include "app/DownloadConfirm.h"
#include "app/ErrorPanel.h"
#include "app/ExitConfirmPanel.h"
#include "app/Preloading.h"
#include "app/UnpackageConfirm.h"
#include "content/TextManager.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "platform/SDKManager.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

class ScreensTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        // Translations and channel data are static and outlast the engine, so an earlier test's
        // entries would otherwise change the captions and the quit path checked here.
        TextManager::Reset();
        SDKManager::ResetForTests();
    }
    Text* MakeText(const std::string& name, const std::string& content = "", Transform* parent = nullptr) {
        SceneObject* o = SceneObject::CreateWith<RectTransform>(name);
        if (parent) {
            o->transform()->SetParent(parent, false);
        }
        Text* t = o->AddComponent<Text>();
        t->setText(content);
        return t;
    }
    // The caption sits on a child object, so tests reach it by searching the button's children for
    // a Text.
    SceneObject* MakeButton(const std::string& name, const std::string& caption, Transform* parent) {
        SceneObject* b = SceneObject::CreateWith<RectTransform>(name);
        b->transform()->SetParent(parent, false);
        b->AddComponent<Button>();
        MakeText(name + "Text", caption, b->transform());
        return b;
    }
};

} // namespace

TEST_F(ScreensTest, LoadingViewFollowsTheFacadeMessages) {
    SceneObject* view = SceneObject::CreateWith<RectTransform>("Preloading");
    // The object stays inactive until its labels are assigned, so that the view does not start
    // with null fields. The other screens here are built the same way.
    view->SetActive(false);
    auto* p = view->AddComponent<Preloading>();
    p->loadingMessage = MakeText("Status", "", view->transform());
    p->downloadMessage = MakeText("Download", "", view->transform());
    TextManager::AddText("下载中:", "Downloading:");
    view->SetActive(true);
    Step();
    EXPECT_EQ(p->loadingMessage->text(), "正在检查更新...") << "untranslated before the first message";
    EXPECT_FALSE(p->downloadMessage->sceneObject()->activeSelf());

    auto& facade = AppFacade::Instance();
    facade.SendMessageCommand("UpdateMessage", std::string("Checking"));
    // Progress is sent from a second thread, as a download worker would. The label is read only
    // after the join and a Step, which gives the view a frame on the main thread to show the text.
    std::thread downloader([&] { facade.SendMessageCommand("UpdateProgress", std::string("1 MB / 2 MB (5 kb/s)")); });
    downloader.join();
    Step();
    EXPECT_EQ(p->loadingMessage->text(), "Checking");
    EXPECT_TRUE(p->downloadMessage->sceneObject()->activeSelf());
    // The translated prefix and the message body are joined, and only the prefix goes through the
    // translation table.
    EXPECT_EQ(p->downloadMessage->text(), "Downloading:1 MB / 2 MB (5 kb/s)");

    facade.SendMessageCommand("UpdateDownload", std::string("/data/file"));
    Step();
    EXPECT_FALSE(p->downloadMessage->sceneObject()->activeSelf()) << "hidden between two downloads";

    // A Ref can be tested after the object is destroyed, where the raw pointer would dangle.
    Ref<SceneObject> alive(view);
    facade.SendMessageCommand("UpdateComplete");
    EXPECT_TRUE(p->updated);
    // Twenty frames of 0.02 s make 0.4 s, short of the 0.5 s delay. The ten that follow bring it
    // to 0.6 s, past it.
    Steps(20, 0.02f);
    EXPECT_TRUE(alive) << "destroyed 0.5 s later, not at once";
    Steps(10, 0.02f);
    EXPECT_FALSE(alive);
    EXPECT_NO_THROW(facade.SendMessageCommand("UpdateMessage", std::string("late"))) << "unregistered when destroyed";
}

TEST_F(ScreensTest, DownloadConfirmTranslatesAndConfirmsOnce) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>("DownloadConfirm");
    o->SetActive(false);
    auto* d = o->AddComponent<DownloadConfirm>();
    d->text = MakeText("Text", "", o->transform());
    SceneObject* ok = MakeButton("Ok", "确 定", o->transform());
    SceneObject* cancel = MakeButton("Cancel", "取 消", o->transform());
    // The dialog is still inactive here, so the search is told to include inactive objects.
    d->comfirmText = ok->GetComponentInChildren<Text>(true);
    d->cancelText = cancel->GetComponentInChildren<Text>(true);
    d->confirmButton = ok->GetComponent<Button>();
    d->cancelButton = cancel->GetComponent<Button>();
    o->SetActive(true);
    // Only the confirm caption gets a translation, so one Init call shows both the translated case
    // and the fallback.
    TextManager::AddText("确 定", "OK");
    d->Init("更新包大小为 1.50M ，是否更新？");
    EXPECT_EQ(d->text->text(), "更新包大小为 1.50M ，是否更新？");
    EXPECT_EQ(d->comfirmText->text(), "OK");
    EXPECT_EQ(d->cancelText->text(), "取 消") << "a missing translation shows the key";

    Ref<SceneObject> alive(o);
    // The click comes before any callback is set, and the dialog must survive it so that the same
    // button can be used again below.
    ok->GetComponent<Button>()->onClick.Invoke();
    Step();
    EXPECT_TRUE(alive) << "without a callback the dialog stays open";
    int confirmed = 0;
    d->OnConfirmCallback = [&] { ++confirmed; };
    ok->GetComponent<Button>()->onClick.Invoke();
    // The dialog is checked after a frame, since its removal need not be complete when the click
    // returns.
    Step();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(alive);
}

TEST_F(ScreensTest, UnpackageConfirmButtonLayouts) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>("UnpackageConfirm");
    o->SetActive(false);
    auto* u = o->AddComponent<UnpackageConfirm>();
    SceneObject* ok = MakeButton("Ok", "确 定", o->transform());
    SceneObject* cancel = MakeButton("Cancel", "取 消", o->transform());
    // The two buttons mirror each other in x and share y. One-button mode moves confirm to x 0 and
    // keeps y at -40; two-button mode must bring back -80, so the dialog has to remember the
    // original place.
    ok->transform()->setLocalPosition(Vec3(-80, -40, 0));
    cancel->transform()->setLocalPosition(Vec3(80, -40, 0));
    u->okBtn = ok;
    u->cancelBtn = cancel;
    u->textLabel = MakeText("Label", "", o->transform());
    o->SetActive(true);

    TextManager::AddText("取 消", "Cancel");
    u->SetContent("解包失败,重新解包？");
    EXPECT_EQ(u->textLabel->text(), "解包失败,重新解包？");
    EXPECT_EQ(cancel->GetComponentInChildren<Text>()->text(), "Cancel");
    u->SetOneButton();
    EXPECT_FALSE(cancel->activeSelf());
    EXPECT_EQ(ok->transform()->localPosition(), Vec3(0, -40, 0));
    u->SetTwoButton();
    EXPECT_TRUE(cancel->activeSelf());
    EXPECT_EQ(ok->transform()->localPosition(), Vec3(-80, -40, 0));

    int retried = 0;
    u->OnConfirmCallback = [&] { ++retried; };
    // Confirming hides this dialog but does not destroy it, which is why it can be switched on
    // again for the cancel half of the test.
    ok->GetComponent<Button>()->onClick.Invoke();
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(retried, 1);
    o->SetActive(true);
    // Checked first so that the quit request seen next can only come from the cancel button.
    EXPECT_FALSE(Application::quitRequested());
    cancel->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ScreensTest, ExitConfirmAndErrorPanel) {
    SceneObject* exitPanel = SceneObject::CreateWith<RectTransform>("Exit");
    auto* e = exitPanel->AddComponent<ExitConfirmPanel>();
    // Cancelling only deactivates the panel, so the component is still valid for OnConfirm below.
    e->OnCancel();
    EXPECT_FALSE(exitPanel->activeSelf());
    // Set before OnConfirm because the channel decides which way that call quits.
    SDKManager::Instance().setCCH("pelvan");
    e->OnConfirm();
    EXPECT_TRUE(Application::quitRequested()) << "any channel but the kits' quits at once";

    SceneObject* panel = SceneObject::CreateWith<RectTransform>("ErrorPanel");
    panel->SetActive(false);
    auto* ep = panel->AddComponent<ErrorPanel>();
    SceneObject* view = SceneObject::CreateWith<RectTransform>("Scroll");
    view->transform()->SetParent(panel->transform(), false);
    ep->scrollRect = view->AddComponent<ScrollRect>();
    ep->errorText = MakeText("Error", "", view->transform());
    ep->okButton = MakeButton("Ok", "确 定", panel->transform())->GetComponent<Button>();
    panel->SetActive(true);
    ep->SetEerror("line one\nline two\nline three");
    EXPECT_EQ(ep->errorText->text(), "line one\nline two\nline three");
    // transform() gives the base type, and the rectangle is available only on RectTransform.
    auto* rt = dynamic_cast<RectTransform*>(ep->errorText->transform());
    // The label must be as tall as its three lines need, or the scroll view could not reach the
    // end of the text.
    EXPECT_FLOAT_EQ(rt->rect().height, ep->errorText->preferredHeight());
    EXPECT_TRUE(ep->scrollRect->vertical);
    Step();
    // The panel opens from scale zero: the first frame still shows it at zero, and 0.4 s later it
    // must have reached full size.
    EXPECT_EQ(panel->transform()->localScale(), Vec3::zero());
    Steps(20, 0.02f);
    EXPECT_EQ(panel->transform()->localScale(), Vec3::one());

    Ref<SceneObject> alive(panel);
    ep->okButton->onClick.Invoke();
    // Closing gets the same 0.4 s, since the panel need not vanish in the frame of the click.
    Steps(20, 0.02f);
    EXPECT_FALSE(alive);
}
