#pragma once
// Touches for a test, frame by frame. Each frame of the script lists the fingers on the screen
// with their positions; Input turns the sequence into touches with phases (Input::SetFingers), as
// a touch screen's would be. A finger missing from the next frame lifts there: it is listed once
// more as Ended and is gone the frame after.
//
//   TouchScript s;
//   s.Add({{1, Vec2(100, 100)}}).Drag(1, Vec2(100, 100), Vec2(200, 100), 10).None();
//   s.Play(engine());  // injects each frame and steps the engine after it
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/input/Input.h"

namespace engine {
class Engine;
}

namespace vtest {

class TouchScript {
public:
    using Finger = engine::FingerSample;
    using Frame = std::vector<Finger>;

    // One frame with these fingers.
    TouchScript& Add(Frame fingers);
    // `frames` frames with the same fingers (held still).
    TouchScript& Hold(const Frame& fingers, int frames);
    // `frames` frames with no finger.
    TouchScript& None(int frames = 1);
    // `frames` frames in which each finger of `from` moves in a straight line to the finger of the
    // same id in `to`: frame k of n is at from + (to - from) * (k + 1) / n, so the last frame is
    // at `to` and the first has already moved. Fingers of `from` missing from `to` stay put.
    TouchScript& Move(const Frame& from, const Frame& to, int frames);
    // One finger's straight move (Move with one finger).
    TouchScript& Drag(int fingerId, engine::Vec2 from, engine::Vec2 to, int frames);

    size_t size() const { return frames_.size(); }
    const Frame& frame(size_t i) const { return frames_.at(i); }
    // The frame the next Inject or StepNext hands over.
    size_t next() const { return next_; }

    // Hands a frame to Input (InjectAt: frame i of the script).
    static void Inject(const Frame& frame);
    void InjectAt(size_t i) const { Inject(frame(i)); }
    // Hands the next frame to Input and steps the engine once; false (and nothing done) when no
    // frame is left.
    bool StepNext(engine::Engine& engine, float dt = 1.0f / 60.0f);
    // StepNext until the script ends, calling `after(i)` after frame i's step.
    void Play(engine::Engine& engine, float dt = 1.0f / 60.0f, const std::function<void(size_t)>& after = {});

private:
    std::vector<Frame> frames_;
    size_t next_ = 0;
};

} // namespace vtest
