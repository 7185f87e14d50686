#pragma once
// A log sink that drops what it is given. Nothing in the host makes one; the scripts may.
#include <string>

namespace Ostrel {

class LuaLogger {
public:
    void Log(const std::string& msg, const std::string& stack, int type);
};

} // namespace Ostrel
