/*
 * Log has an empty body, so calling it has no effect.
 */
#include "script/LuaLogger.h"

namespace Ostrel {

void LuaLogger::Log(const std::string&, const std::string&, int) {}

} // namespace Ostrel
