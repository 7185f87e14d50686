#include "script/NumberUtil.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace Brimwork {

void NumberUtil::ChangeIntValue(ScriptHandle handle, IntEvent::Setter setter, int32_t from, int32_t to,
                                float duration) {
    if (setter) {
        setter(from);
    }
    events.push_back(std::make_shared<IntEvent>(std::move(handle), std::move(setter), from, to, duration));
}

void NumberUtil::ChangeFloatValue(ScriptHandle handle, FloatEvent::Setter setter, float from, float to,
                                  float duration) {
    if (setter) {
        setter(from);
    }
    events.push_back(std::make_shared<FloatEvent>(std::move(handle), std::move(setter), from, to, duration));
}

void NumberUtil::Finish(const ScriptHandle& handle) {
    auto it = std::find_if(events.begin(), events.end(), [&](const std::shared_ptr<NumberEvent>& e) {
        return !e->ended() && e->handle == handle;
    });
    if (it == events.end()) {
        return;
    }
    std::shared_ptr<NumberEvent> event = *it;
    // Out of the list before the setter runs, whatever the setter does; the frame's walk holds its
    // own copy of the list.
    events.erase(it);
    event->Finish();
}

void NumberUtil::Update() {
    // The walk covers the animations running when the frame began; setters may change the list.
    const std::vector<std::shared_ptr<NumberEvent>> running = events;
    for (const auto& event : running) {
        if (event->ended()) {
            continue;
        }
        try {
            event->Update();
        } catch (const std::exception& e) {
            event->End();
            engine::Log::Error(std::string("NumberUtil: a setter raised, its animation ends: ") + e.what());
        } catch (...) {
            event->End();
            engine::Log::Error("NumberUtil: a setter raised, its animation ends");
        }
        if (!alive()) {
            return; // a setter destroyed this component or its object: the animations die with it
        }
    }
    Prune();
}

void NumberUtil::Prune() {
    // Only what ended: an animation started during the walk with a duration of 0 has not had its
    // step yet, and still owes the end value.
    events.erase(std::remove_if(events.begin(), events.end(),
                                [](const std::shared_ptr<NumberEvent>& e) { return e->ended(); }),
                 events.end());
}

size_t NumberUtil::Count() const {
    return static_cast<size_t>(std::count_if(
        events.begin(), events.end(), [](const std::shared_ptr<NumberEvent>& e) { return !e->ended(); }));
}

} // namespace Brimwork
