#include "script/NumberEvent.h"

#include "engine/core/Clock.h"

namespace Brimwork {

void NumberEvent::Update() {
    if (ended_) {
        return;
    }
    time += engine::Time::deltaTime();
    if (time >= duration) {
        Finish();
        return;
    }
    SetAt(time);
}

void NumberEvent::Finish() {
    if (ended_) {
        return;
    }
    // Ended before the setter runs: a setter that finishes its own key again, or raises, cannot
    // have the end value delivered twice.
    ended_ = true;
    SetEnd();
}

} // namespace Brimwork
