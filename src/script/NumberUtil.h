#pragma once
// Number animations for the scripts (a gold count rolling up, a bar filling): the setter gets the
// start value at once, the current value every frame, and the exact end value in the frame in
// which the duration is reached. Integer animations run linearly, float ones ease out.
//
// Setters may start and finish animations of the same component while the frame's walk runs: an
// animation started then takes its first step in the next frame. A setter that raises during the
// walk ends its own animation (the error is logged) and the walk goes on. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "script/FloatEvent.h"
#include "script/IntEvent.h"

namespace Brimwork {

class NumberUtil : public engine::Behaviour {
public:
    std::string typeName() const override { return "Brimwork.NumberUtil"; }

    // A setter that raises here fails the call, and no animation is added.
    void ChangeIntValue(ScriptHandle handle, IntEvent::Setter setter, int32_t from, int32_t to,
                        float duration);
    void ChangeFloatValue(ScriptHandle handle, FloatEvent::Setter setter, float from, float to,
                          float duration);
    // Ends the oldest running animation of that handle at once, with its end value.
    void Finish(const ScriptHandle& handle);

    void Update() override;

    // The running animations, in start order.
    size_t Count() const;

private:
    void Prune();

    std::vector<std::shared_ptr<NumberEvent>> events;
};

} // namespace Brimwork
