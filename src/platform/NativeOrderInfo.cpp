#include "platform/NativeOrderInfo.h"

#include <nlohmann/json.hpp>

namespace Ostrel {

namespace {
// Members in field order; invalid UTF-8 is replaced rather than failing the purchase, and the
// writer escapes quotes, backslashes and control characters, so a field can never add a member.
std::string Dump(const nlohmann::ordered_json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }
} // namespace

std::string NativeOrderInfo::ToJson() const {
    nlohmann::ordered_json j;
    j["orderId"] = orderId;
    j["goodsName"] = goodsName;
    j["count"] = count;
    j["amount"] = amount;
    j["cid"] = cid;
    j["desc"] = desc;
    j["price"] = price;
    j["extra"] = extra;
    return Dump(j);
}

std::string NativeRoleInfo::ToJson() const {
    nlohmann::ordered_json j;
    j["serverId"] = serverId;
    j["serverName"] = serverName;
    j["roleName"] = roleName;
    j["roleID"] = roleID;
    j["create_time"] = create_time;
    j["userLevel"] = userLevel;
    j["balance"] = balance;
    return Dump(j);
}

} // namespace Ostrel
