/*
 * Declares two sets of static calls that hold no state of their own, one for each Java kit. Only
 * getChannelType and getUserInfo hand back a value directly. What comes of a login, logout or
 * account switch arrives later through the listener that InitSDK registers, so InitSDK goes before
 * them.
 */
#pragma once
// QuickSDK (the built-in channel "quick_sdk") through the partner's singleton bridge object, and
// the maker's in-house login kit. Every call is direct, on the main thread.
#include <cstdint>
#include <string>

class QuickSDKAndroid {
public:
    static void InitSDK();
    static void callLogin();
    static void callLogout();
    // The three role calls take the same list, balance first and level before name, while
    // SDKManager's upload methods start with id, name and level. Callers must reorder.
    static void callCreateRole(const std::string& balance, const std::string& uid, const std::string& level,
                               const std::string& roleName, const std::string& serverId, const std::string& serverName,
                               const std::string& createTime);
    static void callEnterGame(const std::string& balance, const std::string& uid, const std::string& level,
                              const std::string& roleName, const std::string& serverId, const std::string& serverName,
                              const std::string& createTime);
    static void callUpdateRole(const std::string& balance, const std::string& uid, const std::string& level,
                               const std::string& roleName, const std::string& serverId, const std::string& serverName,
                               const std::string& createTime);
    static void callPay(const std::string& serverId, const std::string& serverName, const std::string& roleName,
                        const std::string& roleId, const std::string& create_time, const std::string& userLevel,
                        const std::string& balance, const std::string& orderId, const std::string& goodsName,
                        const std::string& cid, const std::string& desc, int32_t price, const std::string& extra);
    static void callExitDialog();
    static void callExit();
    static int32_t getChannelType();
    // Accepts its seven strings and does nothing with them.
    static void callYunkefu(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&) {}

    // Looked up by name at run time: renaming the Java class or interface without changing these
    // strings still builds and then fails at the first use.
    static constexpr const char* kBridgeClass = "com.mirb.vkta.SDKBridge";
    static constexpr const char* kListenerInterface = "com.mirb.vkta.SDKListener";
};

class SDKInterfaceAndroid {
public:
    static void InitSDK();
    static void Login();
    static void OpenPersonalCenter();
    static std::string getUserInfo();

    static constexpr const char* kKitClass = "com.ostrel.sdk.KWSDK";
    static constexpr const char* kListenerInterface = "com.ostrel.sdk.SDKListener";
};

class SDKInterfaceIOS {};
