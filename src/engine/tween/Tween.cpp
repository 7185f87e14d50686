/*
 * Turns frame time into eased progress for a setter that the starter builds on first use. Step
 * uses up the delay, walks through every loop the frame covers and applies the resulting fraction;
 * natural ends, kills and lost targets all go through Finish, which closes the tween once. Finish
 * calls shared_from_this, so a tween must be owned by a shared_ptr before it is stepped or killed.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Clock.h"

namespace engine {

Tween::Tween(Starter starter, float duration)
    : starter_(std::move(starter)), duration_(duration > 0.0f ? duration : 0.0f),
      createdFrame_(Time::frameCount()) {}

Tween& Tween::SetEase(Ease e) {
    ease_ = e;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Zero counts as one loop; a negative count never runs out.
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    unscaled_ = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    target_ = Ref<Object>(target);
    // Remembered apart from the Ref, so that a target that has gone can be told from none having
    // been set.
    hasTarget_ = target != nullptr;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    id_ = std::move(id);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
    onKill_ = std::move(fn);
    return *this;
}

// Creates the setter at the first call, which is when the start value is read; Kill(true) on a
// tween that has not started also gets it here.
void Tween::Apply(float fraction) {
    if (!apply_) {
        apply_ = starter_ ? starter_() : nullptr;
    }
    if (apply_) {
        apply_(Easing::Evaluate(ease_, fraction));
    }
}

void Tween::Finish(bool runComplete) {
    if (done_) {
        return;
    }
    // Set before the callbacks, so a Kill from inside one returns at once. The callbacks are moved
    // out and cannot run a second time.
    done_ = true;
    completed_ = runComplete;
    // Callbacks may drop the last owner of this tween.
    auto keep = shared_from_this();
    auto complete = std::move(onComplete_);
    auto kill = std::move(onKill_);
    if (runComplete && complete) {
        complete();
    }
    // Runs after a normal completion as well, following onComplete.
    if (kill) {
        kill();
    }
}

void Tween::Kill(bool complete) {
    if (done_) {
        return;
    }
    if (complete && !TargetLost()) {
        if (!started_) {
            started_ = true;
        }
        // An even number of Yoyo loops ends back at the start: 2 loops finish at 0, 3 at 1.
        // Endless ones jump to 1.
        Apply(loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0 ? 0.0f : 1.0f);
    }
    Finish(complete);
}

bool Tween::Step(float dt, float udt) {
    if (done_) {
        return false;
    }
    // Comes before the pause check, so a paused tween also ends when its target is gone.
    if (TargetLost()) {
        Finish(false);
        return false;
    }
    if (paused_) {
        return true;
    }
    const double step = unscaled_ ? udt : dt;
    if (delayElapsed_ < delay_) {
        delayElapsed_ += step;
        if (delayElapsed_ < delay_) {
            return true;
        }
        // What is left of this frame after the delay goes to the tween.
        const double rest = delayElapsed_ - delay_;
        elapsed_ += rest;
    } else {
        elapsed_ += step;
    }
    if (!started_) {
        started_ = true;
    }
    // One long frame may cover several loops. With duration 1 and elapsed 2.3 of 3 loops, the end
    // value is applied twice and then the fraction 0.3.
    for (;;) {
        const bool backwards = loopType_ == LoopType::Yoyo && loopsDone_ % 2 == 1;
        if (duration_ <= 0.0f || elapsed_ >= duration_) {
            Apply(backwards ? 0.0f : 1.0f);
            ++loopsDone_;
            if (loops_ < 0 || loopsDone_ < loops_) {
                elapsed_ = duration_ <= 0.0f ? 0.0 : elapsed_ - duration_;
                // A zero-length loop advances once per frame; a frame that ends exactly on a loop's
                // end shows that end.
                if (duration_ <= 0.0f || elapsed_ < 1e-6) {
                    elapsed_ = duration_ <= 0.0f ? 0.0 : elapsed_;
                    break;
                }
                continue;
            }
            // Comes before Finish so that the last update precedes onComplete; if it kills the
            // tween, Finish does nothing more.
            if (onUpdate_) {
                onUpdate_();
            }
            Finish(true);
            return false;
        }
        const float f = static_cast<float>(elapsed_ / duration_);
        // Reversing the fraction before easing makes the way back retrace the same curve.
        Apply(backwards ? 1.0f - f : f);
        break;
    }
    if (onUpdate_) {
        onUpdate_();
    }
    // onUpdate may have killed the tween.
    return !done_;
}

} // namespace engine
