/*
 * Builder calls append to one list of frames, and playback walks it with a cursor that only moves
 * forward, so a second Play continues with frames added since and replays nothing. Each frame
 * reaches Input before the engine steps.
 */
#include "support/TouchScript.h"

#include <stdexcept>

#include "engine/core/Engine.h"

namespace vtest {

TouchScript& TouchScript::Add(Frame fingers) {
    frames_.push_back(std::move(fingers));
    return *this;
}

TouchScript& TouchScript::Hold(const Frame& fingers, int frames) {
    for (int i = 0; i < frames; ++i) {
        frames_.push_back(fingers);
    }
    return *this;
}

TouchScript& TouchScript::None(int frames) {
    return Hold({}, frames);
}

TouchScript& TouchScript::Move(const Frame& from, const Frame& to, int frames) {
    // Unlike Hold, which adds nothing for a count below one, this refuses it.
    if (frames < 1) {
        throw std::invalid_argument("TouchScript::Move needs at least one frame");
    }
    for (int k = 0; k < frames; ++k) {
        // Over 4 frames t is 0.25, 0.5, 0.75 and 1.
        const float t = static_cast<float>(k + 1) / static_cast<float>(frames);
        Frame f;
        for (const Finger& a : from) {
            Finger moved = a;
            // Ids found only in `to` are dropped; if an id repeats there, the last one wins, since
            // each match starts again from a.position.
            for (const Finger& b : to) {
                if (b.fingerId == a.fingerId) {
                    moved.position = a.position + (b.position - a.position) * t;
                }
            }
            f.push_back(moved);
        }
        frames_.push_back(std::move(f));
    }
    return *this;
}

TouchScript& TouchScript::Drag(int fingerId, engine::Vec2 from, engine::Vec2 to, int frames) {
    return Move({{fingerId, from}}, {{fingerId, to}}, frames);
}

void TouchScript::Inject(const Frame& frame) {
    engine::Input::SetFingers(frame);
}

bool TouchScript::StepNext(engine::Engine& engine, float dt) {
    if (next_ >= frames_.size()) {
        return false;
    }
    Inject(frames_[next_++]);
    engine.Step(dt);
    return true;
}

void TouchScript::Play(engine::Engine& engine, float dt, const std::function<void(size_t)>& after) {
    while (next_ < frames_.size()) {
        // StepNext advances next_, so the index is kept for `after`.
        const size_t i = next_;
        StepNext(engine, dt);
        if (after) {
            after(i);
        }
    }
}

} // namespace vtest
