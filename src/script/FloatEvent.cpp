/*
 * Feeds a setter the eased value as time passes and the exact target at the end; from 0 to 8, half
 * the duration gives 0.75 × 8 = 6.
 */
#include "script/FloatEvent.h"

namespace Brimwork {

FloatEvent::FloatEvent(ScriptHandle h, Setter s, float f, float t, float d)
    : NumberEvent(std::move(h), d), setter(std::move(s)), from(f), to(t) {}

float FloatEvent::ValueAt(float elapsed) const {
    const float k = elapsed / duration;
    const float rest = 1.0f - k;
    return from + (1.0f - rest * rest) * (to - from);
}

void FloatEvent::SetAt(float elapsed) {
    if (setter) {
        setter(ValueAt(elapsed));
    }
}

void FloatEvent::SetEnd() {
    if (setter) {
        setter(to);
    }
}

} // namespace Brimwork
