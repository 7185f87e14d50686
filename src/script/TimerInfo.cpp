/*
 * Builds an event-tick entry from its label and its receiver.
 */
#include "script/TimerInfo.h"

namespace Brimwork {

TimerInfo::TimerInfo(std::string name, engine::Object* t) : target(t), className(std::move(name)) {}

} // namespace Brimwork
