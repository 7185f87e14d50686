#pragma once
// The publisher's kit in the "halvor" and "zh_tw" channels: every operation is posted to the host
// activity's UI thread; the kit answers through HalvorAndroidListener.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/android/HostProxy.h"

class HalvorAndroid {
public:
    static void InitSDK();
    static void Login();
    static void SwitchUser();
    static void CallSupport();
    static void Share(const std::string& title, const std::string& desc, const std::vector<uint8_t>& bytes,
                      int32_t width, int32_t height);
    static void ExitGame();
    static void BuyGoods(const std::string& money, const std::string& orderId, const std::string& goodsName,
                         const std::string& extra, const std::string& roleId, const std::string& roleName,
                         const std::string& roleLevel, const std::string& serverId, const std::string& serverName);
    static void Logout();
    static void UploadCreateRole(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                                 const std::string& serverID, const std::string& serverName,
                                 const std::string& balance, const std::string& create_time);
    static void UploadEnterServer(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                                  const std::string& serverID, const std::string& serverName,
                                  const std::string& balance, const std::string& create_time);
    static void UploadLevelup(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                              const std::string& serverID, const std::string& serverName, const std::string& balance,
                              const std::string& create_time, const std::string& levelup_time);
    static void UploadModifyName(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                                 const std::string& serverID, const std::string& serverName,
                                 const std::string& balance, const std::string& create_time,
                                 const std::string& oldName);
};

// The kit's listener. Its statics hold the kit's game parameters, which the step report sends.
class HalvorAndroidListener final : public engine::android::HostProxy {
public:
    explicit HalvorAndroidListener(std::string interfaceName);
    bool invoke(const std::string& method, const std::vector<engine::android::JValue>& args) override;

    // The listener's interface: the host package chosen by the channel and sub-option, + ".HalvorListener".
    // Main thread only (it reads the channel).
    static std::string InterfaceName();

    static std::string cch_id;
    static std::string app_id;
    static std::string imei;
    static std::string dev;
    static std::string xgToken;
    static void ResetStatics();
};

// Declared for the kit's answers; nothing fills or reads it.
struct HalvorResponse {
    std::string app_id;
    std::string ch_id;
    std::string token;
    int32_t op = 0;
    int32_t ret = 0;
};

struct MobileSyncResponse {
    int32_t ret = 0;
    std::string msg;
};
