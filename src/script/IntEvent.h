#pragma once
// An integer animation: linear from `from` to `to`, each value cut toward zero.
#include <cstdint>
#include <functional>

#include "script/NumberEvent.h"

namespace Brimwork {

class IntEvent : public NumberEvent {
public:
    using Setter = std::function<void(int32_t)>;
    IntEvent(ScriptHandle handle, Setter setter, int32_t from, int32_t to, float duration);

    // time × (to − from) ÷ duration + from in float arithmetic, cut toward zero and kept within
    // [from, to] (the difference is taken in 64 bits, so extreme ends do not overflow).
    int32_t ValueAt(float elapsed) const;

    Setter setter;
    int32_t from;
    int32_t to;

protected:
    void SetAt(float elapsed) override;
    void SetEnd() override;
};

} // namespace Brimwork
