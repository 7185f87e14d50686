/*
 * Builds tweens that carry a value from where it stands to an end value. The creating functions
 * wrap a getter and a setter with MakeStarter, and Start turns the result into a Tween, ties it to
 * a target if there is one and hands it to TweenRunner, which holds the running list. The kill and
 * query functions keep no list of their own: they walk TweenRunner::Live() and filter by target,
 * id or playing state. Tweens made by To start without a target, so Kill(target) passes over them
 * unless the caller sets one.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Unclamped, so easings that overshoot carry the value past the end.
float Mix(float a, float b, float t) {
    // With a = 2, b = 4 and t = 1.1 this gives 4.2.
    return a + (b - a) * t;
}
Vec2 Mix(Vec2 a, Vec2 b, float t) {
    return Vec2::LerpUnclamped(a, b, t);
}
Vec3 Mix(Vec3 a, Vec3 b, float t) {
    return Vec3::LerpUnclamped(a, b, t);
}
Color Mix(Color a, Color b, float t) {
    return Color::LerpUnclamped(a, b, t);
}

// Works in two stages. Calling the starter reads the getter once and fixes the start value; the
// function it returns then writes the value for a progress p. A change made to the value before
// the starter is called therefore still counts as the start.
template <class T>
Tween::Starter MakeStarter(std::function<T()> getter, std::function<void(T)> setter, T end) {
    return [getter = std::move(getter), setter = std::move(setter), end]() -> std::function<void(float)> {
        // Without a getter the start equals the end, so the steps just write the end value.
        const T start = getter ? getter() : end;
        // The setter is copied rather than moved, so the starter can be called again and take a
        // new start value.
        return [setter, start, end](float p) {
            if (setter) {
                // At p = 1 the end itself is written, because a + (b - a) can miss b by a rounding
                // error.
                setter(p == 1.0f ? end : Mix(start, end, p));
            }
        };
    };
}
} // namespace

std::shared_ptr<Tween> Tweens::Start(Tween::Starter starter, float duration, Object* target) {
    auto t = std::make_shared<Tween>(std::move(starter), duration);
    if (target) {
        t->SetTarget(target);
    }
    TweenRunner::Add(t);
    return t;
}

std::shared_ptr<Tween> Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                                  float duration) {
    return Start(MakeStarter<float>(std::move(getter), std::move(setter), end), duration, nullptr);
}
std::shared_ptr<Tween> Tweens::To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end,
                                  float duration) {
    return Start(MakeStarter<Vec2>(std::move(getter), std::move(setter), end), duration, nullptr);
}
std::shared_ptr<Tween> Tweens::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                                  float duration) {
    return Start(MakeStarter<Vec3>(std::move(getter), std::move(setter), end), duration, nullptr);
}
std::shared_ptr<Tween> Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                                  float duration) {
    return Start(MakeStarter<Color>(std::move(getter), std::move(setter), end), duration, nullptr);
}

// The type is spelled out in MakeStarter<Vec3> because T cannot be deduced from a lambda. The
// lambdas hold a plain pointer, so passing t as the target too is what ends the tween along with
// its object.
std::shared_ptr<Tween> Tweens::Move(Transform* t, Vec3 end, float duration) {
    return Start(MakeStarter<Vec3>([t] { return t->position(); }, [t](Vec3 v) { t->setPosition(v); }, end),
                 duration, t);
}

std::shared_ptr<Tween> Tweens::LocalMove(Transform* t, Vec3 end, float duration) {
    return Start(
        MakeStarter<Vec3>([t] { return t->localPosition(); }, [t](Vec3 v) { t->setLocalPosition(v); }, end),
        duration, t);
}

std::shared_ptr<Tween> Tweens::Scale(Transform* t, Vec3 end, float duration) {
    return Start(
        MakeStarter<Vec3>([t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }, end),
        duration, t);
}

// Mixes the three angles as plain numbers and does not look for the shorter way round: a start of
// 350 and an end of 10 pass through 180 at the halfway point.
std::shared_ptr<Tween> Tweens::LocalRotate(Transform* t, Vec3 endEuler, float duration) {
    return Start(MakeStarter<Vec3>([t] { return t->localEulerAngles(); },
                                   [t](Vec3 v) { t->setLocalEulerAngles(v); }, endEuler),
                 duration, t);
}

std::shared_ptr<Tween> Tweens::AnchorPos(RectTransform* t, Vec2 end, float duration) {
    return Start(MakeStarter<Vec2>([t] { return t->anchoredPosition(); },
                                   [t](Vec2 v) { t->setAnchoredPosition(v); }, end),
                 duration, t);
}

std::shared_ptr<Tween> Tweens::Fade(CanvasGroup* g, float end, float duration) {
    return Start(MakeStarter<float>([g] { return g->alpha(); }, [g](float a) { g->setAlpha(a); }, end),
                 duration, g);
}

std::shared_ptr<Tween> Tweens::Fade(Graphic* g, float end, float duration) {
    return Start(MakeStarter<float>([g] { return g->color().a; },
                                    [g](float a) {
                                        // The colour is read afresh on each step and just its
                                        // alpha replaced, so red, green and blue may be changed by
                                        // other code during the fade.
                                        Color c = g->color();
                                        c.a = a;
                                        g->setColor(c);
                                    },
                                    end),
                 duration, g);
}

std::shared_ptr<Tween> Tweens::ColorTo(Graphic* g, Color end, float duration) {
    return Start(MakeStarter<Color>([g] { return g->color(); }, [g](Color c) { g->setColor(c); }, end),
                 duration, g);
}

// A null target matches nothing and returns 0; it does not stand for the tweens without a target.
int Tweens::Kill(Object* target, bool complete) {
    if (!target) {
        return 0;
    }
    int n = 0;
    // Live() returns its own vector of shared pointers, so killing a tween inside the loop cannot
    // disturb the walk.
    for (auto& t : TweenRunner::Live()) {
        if (t->hasTarget() && t->targetIdentity() == target) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

int Tweens::KillById(const std::string& id, bool complete) {
    int n = 0;
    for (auto& t : TweenRunner::Live()) {
        if (t->id() == id) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

int Tweens::KillAll(bool complete) {
    int n = 0;
    for (auto& t : TweenRunner::Live()) {
        t->Kill(complete);
        ++n;
    }
    return n;
}

// Stricter than the match in Kill: a live tween of the target that is not playing does not count
// here, though Kill would still end it.
bool Tweens::IsTweening(Object* target) {
    for (auto& t : TweenRunner::Live()) {
        if (t->hasTarget() && t->targetIdentity() == target && t->IsPlaying()) {
            return true;
        }
    }
    return false;
}

int Tweens::TotalPlayingTweens() {
    int n = 0;
    for (auto& t : TweenRunner::Live()) {
        if (t->IsPlaying()) {
            ++n;
        }
    }
    return n;
}

} // namespace engine
