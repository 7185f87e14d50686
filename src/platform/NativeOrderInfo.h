#pragma once
// The order and role records the scripts fill for a purchase, and their JSON form: one object,
// members in field order, every value a string, no whitespace.
#include <string>

namespace Ostrel {

struct NativeOrderInfo {
    std::string orderId;
    std::string goodsName;
    std::string count;
    std::string amount;
    std::string cid;
    std::string desc;
    std::string price;
    std::string extra;
    std::string ToJson() const;
};

struct NativeRoleInfo {
    std::string serverId;
    std::string serverName;
    std::string roleName;
    std::string roleID;
    std::string create_time;
    std::string userLevel;
    std::string balance;
    std::string ToJson() const;
};

} // namespace Ostrel
