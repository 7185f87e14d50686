#pragma once
// One entry of the timer manager's event tick: the receiver (an engine object that implements
// ITimerBehaviour), a label and its flags.
#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace Brimwork {

class TimerInfo {
public:
    TimerInfo(std::string className, engine::Object* target);

    int64_t tick = 0;     // ticks delivered to this entry
    bool stop = false;    // set by StopTimerEvent, never cleared
    bool delete_ = false; // "delete" to the scripts: the next tick removes the entry
    engine::Ref<engine::Object> target;
    std::string className;
};

} // namespace Brimwork
