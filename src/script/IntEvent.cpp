#include "script/IntEvent.h"

#include <algorithm>
#include <cmath>

namespace Brimwork {

IntEvent::IntEvent(ScriptHandle h, Setter s, int32_t f, int32_t t, float d)
    : NumberEvent(std::move(h), d), setter(std::move(s)), from(f), to(t) {}

int32_t IntEvent::ValueAt(float elapsed) const {
    const auto diff = static_cast<float>(static_cast<int64_t>(to) - static_cast<int64_t>(from));
    const float value = elapsed * diff / duration + static_cast<float>(from);
    // Float rounding near the ends of the 32-bit range could leave it; the cast would then be undefined.
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    const double cut = std::trunc(static_cast<double>(value));
    if (!(cut >= lo)) {
        return static_cast<int32_t>(lo);
    }
    if (cut > hi) {
        return static_cast<int32_t>(hi);
    }
    return static_cast<int32_t>(cut);
}

void IntEvent::SetAt(float elapsed) {
    if (setter) {
        setter(ValueAt(elapsed));
    }
}

void IntEvent::SetEnd() {
    if (setter) {
        setter(to);
    }
}

} // namespace Brimwork
