/*
 * Offers static calls into the four kits, so callers need no bridge object. Results do not come
 * back as return values: they arrive later through SDKManager, after the matching listener has
 * been registered. For WeChat, Kuaishou and QQ, InitSDK is the step that registers the listener.
 */
#pragma once
// QuickGame, WeChat, Kuaishou and QQ: kits in the host's Android code, reached through the host
// activity; each kit's listener proxy moves its results to the main thread.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

class QGAndroid {
public:
    // Separate from InitSDK for this kit; call it first, so that the kit's answers have a
    // listener.
    static void SetListener();
    static void InitSDK();
    static void Login();
    static void Logout();
    // The role level comes last here, whereas the Kuaishou calls put it before the server values.
    static void UpdateRoleInfo(const std::string& roleId, const std::string& roleName, const std::string& serverID,
                               const std::string& serverName, const std::string& roleLevel);
};

class WeChatAndroid {
public:
    static void InitSDK();
    static void Login();
    static void Logout();
    // Returns before the payment starts; the outcome comes as an int through the listener's
    // WepayCallBack.
    static void BuyGoods(const std::string& appid, const std::string& partnerid, const std::string& prepayid,
                         const std::string& package, const std::string& noncestr, const std::string& timestamp,
                         const std::string& sign);
};

class KuaiShouAndroid {
public:
    static void InitSDK();
    static void Login();
    static void Logout();
    static void SwitchAccount();
    // Returns nothing itself; the listener delivers a string to SDKManager's GenPaySrcSuccess.
    static void GenPaySrc(const std::string& roleId, const std::string& roleName, const std::string& roleLevel,
                          const std::string& serverId, const std::string& serverName, const std::string& productId,
                          const std::string& productName, const std::string& productDesc, int32_t price,
                          const std::string& notifyUrl, const std::string& userIp, const std::string& orderId);
    // Takes the same values as GenPaySrc plus sign, which stands before orderId.
    static void Buy(const std::string& roleId, const std::string& roleName, const std::string& roleLevel,
                    const std::string& serverId, const std::string& serverName, const std::string& productId,
                    const std::string& productName, const std::string& productDesc, int32_t price,
                    const std::string& notifyUrl, const std::string& userIp, const std::string& sign,
                    const std::string& orderId);

private:
    // Posts a method without arguments; the name goes to the host unchanged.
    static void Call(const std::string& method);
};

// Login results wait in SDKManager's qqResponseQueue, which must exist before the result is
// handled, or the result is dropped.
class QQAndroid {
public:
    static void InitSDK();
    static void Login();
    static void Logout();
};

// Declared for the kits' answers; nothing fills or reads them.
struct WeChatLoginRet {
    int32_t ret = 0;
    std::string openid;
    std::string access_token;
    std::string refresh_token;
};
struct WeChatResponse {
    int32_t ret = 0;
    std::string openid;
    std::string token;
};
struct QQLoginRet {
    int32_t ret = 0;
    std::string openid;
    std::string token;
};

// Stand for the iOS counterparts; no behaviour.
class WeChatIOS final : public engine::Behaviour {
public:
    std::string typeName() const override { return "WeChatIOS"; }
};
class QQIOS final : public engine::Behaviour {
public:
    std::string typeName() const override { return "QQIOS"; }
};
