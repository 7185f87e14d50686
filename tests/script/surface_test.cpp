// What the scripts see of the host's classes: every member the classes offer to game content is
// there, by name, one list per class; and the start-up managers are reachable and usable the way
// content reaches them, from their scene object.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/AppFacade.h"
#include "app/DownloadConfirm.h"
#include "app/ManagerName.h"
#include "app/ThreadManager.h"
#include "app/lua_app.h"
#include "bundles/lua_bundles.h"
#include "common/Loom.h"
#include "common/lua_common.h"
#include "content/DataFolder.h"
#include "content/lua_content.h"
#include "lua/ClassInfo.h"
#include "lua/LuaTestSupport.h"
#include "lua/EngineBindings.h"
#include "lua/Registry.h"
#include "luamgr_fixture.h"
#include "platform/lua_platform.h"
#include "script/GameManager.h"
#include "script/lua_script.h"

namespace {

// One list per class, written from the classes' documented script surface; "==" is the equality
// operator.
constexpr const char* kSurface = R"(
surface = {
  ['Brimwork.GameManager'] = { 'CheckExtractResource', 'StartUnpackage', 'OnResourceInited', 'downloadConfirm',
    'unpackageConfirm', '==', 'InitLuaDecode', 'OnExtractResource', 'OnUpdateResource', 'IsDownOK',
    'OnUpdateFailed', 'GetVersion', 'GetMainVersion', 'GetFixVersion' },
  ['Brimwork.ThreadManager'] = { 'AddEvent', '==' },
  ['TextManager'] = { 'GetInstance', 'LoadLanguage', 'GetText', 'AddText', '==' },
  ['Brimwork.ResourceManager'] = { 'Initialize', 'CreateSprite', 'LoadSprite', 'LoadAbXML', 'LoadAbSprite',
    'LoadTexture', 'LoadAbTexture', 'LoadAbText', 'LoadAbAudioMixer', 'LoadMaterial', 'LoadAbMaterial',
    'LoadAbFont', 'LoadAnimationClip', 'LoadAbAnimationClip', 'LoadAbAnimator', 'LoadText', 'LoadAbPrefab',
    'LoadAbPrefabSync', 'GetAllAbAssetNames', 'CancelLoadAsset', 'UnloadPrefab', 'DumpLoadedBundles',
    'UnloadUnusedAssets', 'UnloadAssetBundle', 'GetFilesBy' },
  ['Brimwork.LuaManager'] = { 'InitStart', 'AddFileSearchPath', 'ReadFile', 'DoFile', 'CallFunction', 'LuaGC',
    'Close', 'GetLuaState', 'fileCaches', 'tableCaches' },
  ['Brimwork.LuaHelper'] = { 'GetType', 'GetPanelManager', 'GetResManager', 'GetSoundManager',
    'GetTimerManager', 'OnCallLuaFunc', 'OnJsonCallFunc', 'AddError', 'Errors' },
  ['LuaComponent'] = { 'GetLuaTable', 'GetLuaMember', 'GetLuaMemberObject', 'CallLuaFunction', 'm_luaScripts' },
  ['Brimwork.PanelManager'] = { 'ShowPanel', 'ShowLoading', 'ShowReconn', 'ShowMessage', 'Close', 'CloseAll',
    'CloseAllExcept', 'CloseLoading', 'CloseReconn', 'GetPanel', 'SetNoBlock', 'ClearCaches', 'Parent',
    'LoadingParent' },
  ['Brimwork.SoundManager'] = { 'LoadAudioClip', 'CanPlayBackSound', 'PlayBackSound', 'SetLoop', 'StopBackSound',
    'CanPlaySoundEffect', 'PlaySoundEffect', 'Play2DSoundEffect', 'Play' },
  ['Brimwork.TimerManager'] = { 'AddTimer', 'RemoveTimer', 'StartTimer', 'StopTimer', 'AddTimerEvent',
    'RemoveTimerEvent', 'StopTimerEvent', 'ResumeTimerEvent' },
  ['Brimwork.NumberUtil'] = { 'ChangeIntValue', 'ChangeFloatValue', 'Finish' },
  ['Brimwork.Util'] = { 'DataPath', 'TempDataPath', 'AppContentPath', 'GetRelativePath', 'SaveTextFile',
    'LoadTextFile', 'SaveByteFile', 'LoadByteFile', 'FileExists', 'DeleteFile', 'GetFileText', 'md5', 'md5file',
    'Int', 'Long', 'Float', 'Random', 'Uid', 'GetTime', 'RotatePoint', 'ScreenSize', 'GetAllAdditional', 'Child',
    'Peer', 'ClearChild', 'IsDestroyed', 'GetActive', 'ToListString', 'CallMethod', 'GetMethod', 'ClearMemory',
    'Copy', 'NetAvailable', 'IsWifi', 'CheckEnvironment', 'CheckRuntimeFile', 'OpenFilePanel', 'Log',
    'LogWarning', 'LogError', 'Fps' },
  ['Ostrel.Util'] = { 'IsPointerOverUIObject', 'IsTouchOverUIObject', 'Raycast', 'CommonRoateFromDir',
    'GetScreenRect', 'GetScreenPosition', 'GetAnchoredPosition', 'FormatRfc822Date', 'EmojiFilter', 'ReadFile',
    'SaveTexture', 'SaveLightMap', 'SetSubAssets', 'IsMobile', 'EncryptDES', 'DecryptDES' },
  ['DestroyCallback'] = { 'AddDestroyCallback', 'RemoveDestroyCallback', 'OnDestroy', 'OnDestoryCBs' },
  ['Ostrel.ClientProfiler'] = { 'BeginSample', 'EndSample' },
  ['LuaValueInfo'] = { 'name', 'valueType', 'valueStr', 'isValue' },
  ['LuaDebugTool'] = { 'getCSharpValue', 'convertLuaValueInfos', 'getUserDataInfo', 'getInsType',
    'SearchDataInfo', 'getListValues', 'getDictionaryValues' },
  ['Brimwork.AppConst'] = { 'AppName', 'LuaTempDir', 'AppPrefix', 'ExtName', 'AssetDir', 'BundleDir',
    'AndroidABUrl', 'AppUrl', 'IOSAppUrl', 'IOSABUrl', 'ResolutionWidth', 'ResolutionHeight', 'FrameworkRoot' },
  ['Ostrel.NativeOrderInfo'] = { 'orderId', 'goodsName', 'count', 'amount', 'cid', 'desc', 'price', 'extra' },
  ['Ostrel.NativeRoleInfo'] = { 'serverId', 'serverName', 'roleName', 'roleID', 'create_time', 'userLevel',
    'balance' },
  ['Singleton_SDKManager'] = { 'Instance' },
  ['DeviceInfoMgr'] = { 'deviceUniqueIdentifier', 'deviceModel', 'operatingSystem', 'resolution', 'IPAddress',
    'WWWIP', 'network' },
  ['SDKManager'] = { '==', 'loginSuccess', 'fastLoginSuccess', 'registerSuccess', 'quickRegisterSuccess',
    'loginWeChatSuccess', 'loginKuaiShouSuccess', 'loginCallback', 'loginQkGameSuccess', 'loginQQSuccess',
    'wepayCallback', 'loginHalvorSuccess', 'switchHalvorUserSuccess', 'switchKuaiShouUserSuccess',
    'switchUserCallback', 'onPaySuccessAction', 'logoutHalvorSuccess', 'logoutQkGameSuccess',
    'logoutKuaiShouSuccess', 'logoutQuickSDKSuccess', 'switchQuickSDKSuccess', 'logoutCallback', 'initCallback',
    'initCCHCallback', 'genPaySrcSuccess', 'initHalvorSuccess', 'bindAccount', 'onStartGame', 'modifyPassword',
    'switchAccount', 'shareRewardAction', 'callLuaExitSuccess', 'OnIAPPurchaseSuccessCB', 'OnIAPPurchaseFailedCB',
    'BuyGoods', 'CallHalvorSupport', 'CallLuaExit', 'EventTracking', 'ExitGame', 'ExitGameSuccess',
    'FastLoginSuccess', 'GenPaySrc', 'GenPaySrcSuccess', 'GetUserInfo', 'InitCCHID', 'InitCChCallback',
    'InitCallback', 'InitHalvorSuccess', 'KSBuy', 'Login', 'LoginCallbackSuccess', 'LoginHalvor',
    'LoginHalvorSuccess', 'LoginKuaiShou', 'LoginKuaiShouSuccess', 'LoginQQ', 'LoginQQSuccess', 'LoginQkGame',
    'LoginQkGameSuccess', 'LoginSuccess', 'LoginWeChat', 'LoginWeChatSuccess', 'LogoutCallback',
    'LogoutHalvorSuccess', 'LogoutKuaiShouSuccess', 'LogoutQkGameSuccess', 'LogoutQuickSDK',
    'LogoutQuickSDKSuccess', 'LogoutWeChat', 'MobileSync', 'OnPaySuccess', 'Purchase', 'Purchase_quickSDK',
    'QuickRegisterSuccess', 'RegisterSuccess', 'SetInitOKFlag', 'SetPlatform', 'SetPreloading', 'Share',
    'StartGame', 'SwitchHalvorUser', 'SwitchKuaiShouUserSuccess', 'SwitchQuickSDKSuccess', 'SwitchUser',
    'SwitchUserAccount', 'SwitchUserCallback', 'SwitchUserSuccess', 'UploadCreateRole', 'UploadEnterServer',
    'UploadLevelup', 'UploadModifyName', 'WepayCallBack', 'callExitDialog', 'doWepayBuyGoods', 'getCCH',
    'getCCHSubOption', 'getChannelType', 'getFirebaseToken', 'getResKey', 'getXgToken', 'initSDK',
    'isWechatInstalled', 'setCCH', 'setResKey', 'shareCallBack', 'qqResponseQueue' },
}
)";

// Starts a script host with the same registrars as the start-up test, plus a probe that can tell
// which members a class lacks. Tests talk to it through Eval, which runs a chunk in the host's Lua
// state and gives its result as text.
class SurfaceTest : public stest::ScriptHostTest {
protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        // The registrar list belongs to LuaManager as a whole and not to one host, so the previous
        // one is kept for TearDown; without that, later tests in this process would start their
        // hosts with this list and the probe.
        saved_ = Brimwork::LuaManager::Registrars();
        // Has to stand before StartHost, which brings up the Lua state these registrars fill.
        Brimwork::LuaManager::SetRegistrars({lua::RegisterEngine, RegisterCommon, RegisterContent, RegisterApp,
                                             RegisterPlatform, RegisterBundles, RegisterScript, ltest::RegisterSurfaceProbe});
        StartHost();
    }
    void TearDown() override {
        // The host goes down first and the list is put back after it, the reverse of SetUp.
        ScriptHostTest::TearDown();
        Brimwork::LuaManager::SetRegistrars(saved_);
    }
    std::vector<Brimwork::LuaManager::Registrar> saved_;
};

TEST_F(SurfaceTest, EveryListedMemberIsThere) {
    // The chunk assigns a global, not a local, so the table is still there for the next Eval. A
    // new script member is guarded by adding its name to kSurface.
    Eval(kSurface);
    const std::string missing = Eval(ltest::kMissingSurface);
    EXPECT_EQ(missing, "");
    // The probe itself tells a missing member and an unknown class.
    EXPECT_EQ(Eval("return SurfaceProbe.Missing('Brimwork.GameManager', { 'Nope', 'StartUnpackage' })"), "Nope");
    // The member list is empty here, so the answer can come from the class name alone.
    EXPECT_EQ(Eval("return SurfaceProbe.Missing('Brimwork.Nothing', {})"), "no class");
}

TEST_F(SurfaceTest, ContentReachesTheStartUpManagersFromTheirObject) {
    // The facade puts its managers on the scene object named GameManager, which is why the script
    // below can find them with GameObject.Find and GetComponent and needs no facade of its own.
    AppFacade::Instance().AddManager<Brimwork::GameManager>(ManagerName::Game);
    AppFacade::Instance().AddManager<Brimwork::ThreadManager>(ManagerName::Thread);
    auto* dialog = engine::SceneObject::Create("DownloadConfirm")->AddComponent<DownloadConfirm>();
    // gm and tm have no local keyword and so live on as globals for the later Evals; go is local
    // and ends with this chunk.
    Eval(R"(
        local go = GameObject.Find('GameManager')
        gm = go:GetComponent(Brimwork.GameManager)
        tm = go:GetComponent(Brimwork.ThreadManager)
    )");
    EXPECT_EQ(Eval("return tostring(gm ~= nil and tm ~= nil)"), "true");
    // Fetches the component a second time and compares the two results with the == from the
    // surface list. Scripts must get true for the same host object however often they look it up.
    EXPECT_EQ(Eval("return tostring(gm == GameObject.Find('GameManager'):GetComponent(Brimwork.GameManager))"),
              "true");
    EXPECT_EQ(Eval("return tostring(tm == GameObject.Find('GameManager'):GetComponent(Brimwork.ThreadManager))"),
              "true");
    // The dialog fields read and write the live manager.
    EXPECT_EQ(Eval("return tostring(gm.downloadConfirm)"), "nil");
    // The script writes the field and the C++ side reads it back, then the same with nil. This
    // proves that the property reaches the manager object itself and not a copy held by Lua.
    Eval("gm.downloadConfirm = GameObject.Find('DownloadConfirm'):GetComponent(DownloadConfirm)");
    auto* gm = AppFacade::Instance().GetManager<Brimwork::GameManager>(ManagerName::Game);
    EXPECT_EQ(gm->downloadConfirm.get(), dialog);
    Eval("gm.downloadConfirm = nil");
    EXPECT_EQ(gm->downloadConfirm.get(), nullptr);
    // For '1.2.3' the main version is 1.2 and the fix version is 3. The bar keeps the two results
    // apart in one returned text.
    EXPECT_EQ(Eval("return gm:GetMainVersion('1.2.3') .. '|' .. gm:GetFixVersion('1.2.3')"), "1.2|3");
    EXPECT_EQ(Eval("return tostring(gm:IsDownOK('/nowhere'))"), "false");
    // The file need not exist: /data/a.bin is just a name entered in downloadFiles, and the same
    // text is then reported as done. '/nowhere' gave false above because it was not entered.
    gm->downloadFiles->Add("/data/a.bin");
    EXPECT_EQ(Eval("return tostring(gm:IsDownOK('/data/a.bin'))"), "true");
    // Forwarded to the script index loader: no index in the data folder, so no script map.
    vtest::LogCapture log;
    EXPECT_EQ(Eval("return tostring(gm:InitLuaDecode())"), "false");
    EXPECT_TRUE(log.contains("InitLuaDecode"));
    // Five parameters, as content passes them; the copy needs an opened index and says so.
    EXPECT_NO_THROW(Eval("gm:StartUnpackage(nil, '', '', '/elsewhere/', '/elsewhere/')"));
}

TEST_F(SurfaceTest, ThreadedScriptDownloadsStayInTheDataFolderAndReportOnTheMainThread) {
    Loom::Initialize();
    AppFacade::Instance().AddManager<Brimwork::ThreadManager>(ManagerName::Thread);
    Eval("tm = GameObject.Find('GameManager'):GetComponent(Brimwork.ThreadManager)");
    const std::string inside = Brimwork::DataFolder::DataPath() + "down/x.bin";
    struct Row {
        std::string file;
        bool accepted;
    };
    // Two refused rows begin with the data folder's own path: one climbs out again through "..",
    // the other is the folder itself and no file. A test of the prefix alone would let both
    // through. The accepted row stands last, so the refused ones are dealt with before any
    // download is under way.
    const Row rows[] = {
        {"/etc/x.bin", false},
        {Brimwork::DataFolder::DataPath() + "../x.bin", false},
        {"relative/x.bin", false},
        {Brimwork::DataFolder::DataPath(), false},
        {inside, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // evParams holds the address first and the target file second. The callback writes the
        // event's name into the global done, which the loop at the end polls from further Evals.
        const std::string chunk = "local ev = Brimwork.ThreadEvent.New() ev.Key = 'UpdateDownload' "
                                  "ev.evParams = { 'http://127.0.0.1:1/x.bin', '" +
                                  row.file + "' } tm:AddEvent(ev, function(d) done = d.evName end)";
        // AddEvent checks the target path while the script calls it, so a refusal is an error at
        // the call and not a later report.
        if (row.accepted) {
            EXPECT_NO_THROW(Eval(chunk));
        } else {
            // Written out instead of EXPECT_THROW because the message is checked too. ADD_FAILURE
            // records the failure without throwing, so the handler below does not catch it.
            try {
                Eval(chunk);
                ADD_FAILURE() << "accepted";
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find("is not inside the data folder"), std::string::npos) << e.what();
            }
        }
    }
    // The refused loopback download reports through the worker; the script hears it on the main
    // thread, in a frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // done is nil until the callback runs, so tostring gives "nil" and the loop goes on. The
    // deadline uses the steady clock, which is not moved by changes of the system time, and keeps
    // a lost callback from hanging the test.
    while (Eval("return tostring(done)") != "UpdateDownload" && std::chrono::steady_clock::now() < deadline) {
        // The callback is delivered in a frame, so waiting without stepping would never see it,
        // however soon the worker is finished.
        Step();
        // Gives the worker time to run instead of spinning; at 5 ms a round, ten seconds allow at
        // most 2000 rounds.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The loop ends on success and on timeout alike, so the value is checked once more.
    EXPECT_EQ(Eval("return tostring(done)"), "UpdateDownload");
}

} // namespace
