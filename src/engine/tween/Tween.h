#pragma once
// One running tween: a value driven from its value at the start to an end value over a duration,
// through an ease, by the engine's frame clock. Made by the functions of Tweens and stepped once
// per frame by the tween runner, starting with the frame after the one that made it.
//
// The start value is read when the tween starts (after its delay). At the end the end value is
// applied exactly, then onComplete runs (each loop restarts; Yoyo loops run back and forth). A
// tween with a target dies silently with its target. Kill(true) jumps to the end and completes;
// Kill() just stops. An exception from the setter or a callback is logged and kills that tween.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Easing.h"

namespace engine {

class Tween : public std::enable_shared_from_this<Tween> {
public:
    enum class LoopType { Restart = 0, Yoyo = 1 };
    // Builds the per-progress setter when the tween starts (reads the start value then).
    using Starter = std::function<std::function<void(float)>()>;

    Tween(Starter starter, float duration);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease e);
    Tween& SetDelay(float seconds);
    // -1 loops for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Driven by unscaled time instead of game time.
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetTarget(Object* target);
    Tween& SetId(std::string id);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    // Not yet completed nor killed.
    bool IsActive() const { return !done_; }
    bool IsPlaying() const { return !done_ && !paused_; }
    bool IsComplete() const { return completed_; }
    float duration() const { return duration_; }
    float elapsed() const { return static_cast<float>(elapsed_); }
    Ease ease() const { return ease_; }
    const std::string& id() const { return id_; }
    // The target was set and is gone.
    bool TargetLost() const { return hasTarget_ && !target_; }
    const void* targetIdentity() const { return target_.identity(); }
    bool hasTarget() const { return hasTarget_; }

    // One frame of the runner (dt of game time, udt unscaled). Returns false once it is done.
    bool Step(float dt, float udt);
    int64_t createdFrame() const { return createdFrame_; }

private:
    void Apply(float fraction);
    void Finish(bool runComplete);

    Starter starter_;
    std::function<void(float)> apply_;
    float duration_;
    float delay_ = 0.0f;
    double elapsed_ = 0.0;
    double delayElapsed_ = 0.0;
    Ease ease_ = Easing::kDefault;
    int loops_ = 1;
    int loopsDone_ = 0;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    bool paused_ = false;
    bool started_ = false;
    bool done_ = false;
    bool completed_ = false;
    bool hasTarget_ = false;
    Ref<Object> target_;
    std::string id_;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
    std::function<void()> onKill_;
    int64_t createdFrame_ = 0;
};

} // namespace engine
