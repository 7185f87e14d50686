#pragma once
// Reading the JSON texts that host code sends to the tunnel and the iOS receiver.
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// Parses `text`; raises `what` + " is not JSON" when it is not. The parser's own message is left
// out: it quotes what it read, and a login message carries a token.
nlohmann::json ParseHostJson(const std::string& text, const std::string& what);

// A member read as text: a string as it stands, another value in its JSON form; "" when the value
// is no object, or the member is missing or null.
std::string TextMember(const nlohmann::json& j, const char* name);

} // namespace platform
