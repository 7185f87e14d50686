/*
 * Joins outgoing host calls and incoming host messages in one scene component. The abstract
 * listener maps a message name to a virtual handler, and the final class implements those handlers
 * and adds the outgoing calls. The small structs hold the fields of a parsed message while its
 * handler runs. Callers reach the component through Instance().
 */
#pragma once
// The two-way tunnel to the host activity's own kit code: direct calls out, JSON messages in (sent
// by name to the scene object "AndroidTunnel" and delivered on the main thread).
#include <cstdint>
#include <string>

#include "engine/android/HostMessages.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Ostrel {
// Forward declarations are enough because Purchase takes both by reference; a caller that builds
// them needs the full header.
struct NativeOrderInfo;
struct NativeRoleInfo;
} // namespace Ostrel

struct InitMsg {
    int32_t ret = 0;
    int32_t channel = 0;
    int32_t parent_channel = 0;
};

struct LoginMsg {
    // Starts at -1, so a message that has not been filled cannot be taken for one with ret 0.
    int32_t ret = -1;
    std::string uid;
    std::string token;
};

struct PayMsg {
    int32_t ret = 0;
    std::string cid;
};

// Keeps the name dispatch apart from the handling: a new host message needs a handler here and a
// branch in OnHostMessage.
class OstrelAndroidListener : public engine::Behaviour, public engine::android::HostMessageReceiver {
public:
    virtual void onInitCallback(const std::string& args) = 0;
    virtual void onLoginCallback(const std::string& args) = 0;
    virtual void onLogoutCallback(const std::string& args) = 0;
    virtual void onPayCallback(const std::string& args) = 0;
    virtual void onInitCChCallback(const std::string& args) = 0;

    bool OnHostMessage(const std::string& method, const std::string& argument) override;
};

class AndroidTunnel final : public OstrelAndroidListener {
public:
    std::string typeName() const override { return "AndroidTunnel"; }

    // The one tunnel; made (with its object "AndroidTunnel") when missing or destroyed.
    static AndroidTunnel* Instance();

    void Login();
    void Logout();
    void SwitchUser();
    void UpdateCreateRoleInfo(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                              const std::string& serverID, const std::string& serverName,
                              const std::string& balance, const std::string& create_time);
    void UpdateRoleInfo(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                        const std::string& serverID, const std::string& serverName, const std::string& balance,
                        const std::string& create_time);
    void Purchase(const Ostrel::NativeOrderInfo& orderInfo, const Ostrel::NativeRoleInfo& roleInfo);
    void initCCHID();

    void onInitCallback(const std::string& args) override;
    void onLoginCallback(const std::string& args) override;
    void onLogoutCallback(const std::string& args) override;
    void onPayCallback(const std::string& args) override;
    void onInitCChCallback(const std::string& args) override;

private:
    // Does not count on the component staying alive: Instance() checks it at each call and
    // replaces it when it is empty.
    static engine::Ref<AndroidTunnel> instance;
};
