/*
 * Holds the process-wide list of tweens and steps it from a component on an object that survives
 * scene loads. Add creates that object on demand and queues the tween; each Update walks a copy of
 * the list, then drops the finished tweens. An engine reset empties the list and forgets the
 * runner.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <exception>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace {
struct State {
    std::vector<std::shared_ptr<Tween>> tweens;
    Ref<TweenRunner> runner;
};
State& S() {
    static State s;
    // A static initialiser runs once, so the reset hook is registered a single time however often
    // S() is called.
    static const bool hooked = [] {
        Engine::AddResetHook([] {
            s.tweens.clear();
            s.runner.reset();
        });
        return true;
    }();
    (void)hooked;
    return s;
}
} // namespace

void TweenRunner::EnsureRunner() {
    State& s = S();
    // Without an engine no runner is made, yet Add still queues the tween; a later Add tries
    // again. A runner that was destroyed is replaced the same way.
    if (s.runner || !Engine::Current()) {
        return;
    }
    SceneObject* o = SceneObject::Create("[Tweens]");
    Engine::KeepAcrossLoads(o);
    s.runner = Ref<TweenRunner>(o->AddComponent<TweenRunner>());
}

void TweenRunner::Add(const std::shared_ptr<Tween>& tween) {
    if (!tween) {
        return;
    }
    EnsureRunner();
    S().tweens.push_back(tween);
}

// Filters the list because a tween killed since the last StepAll is still in it.
std::vector<std::shared_ptr<Tween>> TweenRunner::Live() {
    std::vector<std::shared_ptr<Tween>> out;
    for (auto& t : S().tweens) {
        if (t->IsActive()) {
            out.push_back(t);
        }
    }
    return out;
}

void TweenRunner::StepAll(float dt, float udt) {
    State& s = S();
    const int64_t frame = Time::frameCount();
    // Tweens added by callbacks during this walk wait for the next frame.
    const auto snapshot = s.tweens;
    for (auto& t : snapshot) {
        // Checked for each tween in turn, since a callback earlier in the walk may have killed
        // this one. A tween made in this frame waits for the next.
        if (!t->IsActive() || t->createdFrame() >= frame) {
            continue;
        }
        try {
            t->Step(dt, udt);
        } catch (const std::exception& e) {
            Log::Exception(std::string("Tween: ") + e.what());
            // Ends the failing tween without onComplete, so it does not throw again every frame,
            // and the walk goes on with the others.
            t->Kill(false);
        } catch (...) {
            Log::Exception("Tween: unknown exception");
            t->Kill(false);
        }
    }
    auto& list = s.tweens;
    // Removal waits until the walk is over and works on the real list, so tweens added meanwhile
    // are kept.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::shared_ptr<Tween>& t) { return !t->IsActive(); }),
               list.end());
}

void TweenRunner::Update() {
    // Only the registered runner steps the list; a second component would advance every tween
    // twice per frame.
    if (S().runner.get() != this) {
        return;
    }
    StepAll(Time::deltaTime(), Time::unscaledDeltaTime());
}

} // namespace engine
