/*
 * Wraps the JSON library so that bad text raises one uniform error and members of any type can be
 * read as strings.
 */
#include "platform/HostJson.h"

#include <stdexcept>

namespace platform {

nlohmann::json ParseHostJson(const std::string& text, const std::string& what) {
    // The last argument turns the parser's exceptions off; bad text then gives a discarded value,
    // tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        throw std::runtime_error(what + " is not JSON");
    }
    return j;
}

std::string TextMember(const nlohmann::json& j, const char* name) {
    if (!j.is_object()) {
        return {};
    }
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) {
        return {};
    }
    // The number 5 becomes "5" and true becomes "true".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

} // namespace platform
