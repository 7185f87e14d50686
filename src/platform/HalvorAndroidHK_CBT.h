/*
 * Declares the two halves of the bridge, which share no object: a class of static operations that
 * send, and a listener that receives. InitSDK joins them by giving the host a listener, so it
 * belongs before the operations whose results are awaited. None of the operations returns a value;
 * what the kit answers comes in through invoke.
 */
#pragma once
// The closed-beta edition of the publisher's kit ("halvor-cbt"; event tracking also in "halvor-ob").
// Built like HalvorAndroid: every operation posted, every result moved to the main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/android/HostProxy.h"

// Differs from HalvorAndroid in its signatures: there is no Share, BuyGoods takes two more
// strings, and the uploads carry neither the creation and level-up times nor the old name.
class HalvorAndroidHK_CBT {
public:
    static void InitSDK();
    static void Login();
    static void SwitchUser();
    static void CallSupport();
    static void ExitGame();
    static void BuyGoods(const std::string& money, const std::string& orderId, const std::string& goodsName,
                         const std::string& extra, const std::string& roleId, const std::string& roleName,
                         const std::string& roleLevel, const std::string& serverId, const std::string& serverName,
                         const std::string& desc, const std::string& orderName);
    static void EventTracking(const std::string& eventName);
    static void Logout();
    static void UploadCreateRole(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                                 const std::string& serverID, const std::string& serverName,
                                 const std::string& balance);
    static void UploadEnterServer(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                                  const std::string& serverID, const std::string& serverName,
                                  const std::string& balance);
    static void UploadLevelup(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                              const std::string& serverID, const std::string& serverName, const std::string& balance);
    static void UploadModifyName(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                                 const std::string& serverID, const std::string& serverName,
                                 const std::string& balance);
};

class HalvorAndroidHKCBTListener final : public engine::android::HostProxy {
public:
    HalvorAndroidHKCBTListener();
    // True means that the message was recognised and its arguments had the expected types; false
    // covers both an unknown name and unfitting arguments.
    bool invoke(const std::string& method, const std::vector<engine::android::JValue>& args) override;

    // Static so that the step report can read them without holding the listener. initGameParam
    // writes all four on the main thread.
    static std::string cch_id;
    static std::string app_id;
    static std::string imei;
    // Sent as the step report's device value in this edition, where the other edition sends imei.
    // Empty until initGameParam fills it.
    static std::string dev;
    static void ResetStatics();
};
