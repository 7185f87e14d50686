#pragma once
// A component that takes animation events by function name. When a clip playing on an object
// reaches an event, every active receiver on that object is offered it; each returns whether it
// has a function of that name (script components answer for their scripts' functions).
#include <string>

namespace engine {

struct AnimationEvent;

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool ReceiveAnimationEvent(const std::string& functionName, const AnimationEvent& event) = 0;
};

} // namespace engine
