#pragma once
// A receiver of the timer manager's event tick.
namespace Brimwork {

class ITimerBehaviour {
public:
    virtual ~ITimerBehaviour() = default;
    // Called once per event tick.
    virtual void TimerUpdate() = 0;
};

} // namespace Brimwork
