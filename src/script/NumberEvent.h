#pragma once
// One running number animation of NumberUtil: its key, duration and elapsed time. Each frame
// Update adds the frame time and hands the setter the current value, or the end value (Finish)
// once the duration is reached.
#include "script/ScriptHandle.h"

namespace Brimwork {

class NumberEvent {
public:
    NumberEvent(ScriptHandle handle, float duration) : handle(std::move(handle)), duration(duration) {}
    virtual ~NumberEvent() = default;
    NumberEvent(const NumberEvent&) = delete;
    NumberEvent& operator=(const NumberEvent&) = delete;

    // One frame's step.
    void Update();
    // Hands the setter the end value and ends the animation (once: later calls do nothing).
    void Finish();
    // Finished, or taken out of the running list.
    bool ended() const { return ended_; }
    void End() { ended_ = true; }

    ScriptHandle handle;
    float duration;
    float time = 0.0f;

protected:
    // The value after `time` seconds (time below duration).
    virtual void SetAt(float elapsed) = 0;
    virtual void SetEnd() = 0;

private:
    bool ended_ = false;
};

} // namespace Brimwork
