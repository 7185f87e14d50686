/*
 * Moves a play time along one clip and turns each move into events and poses. Step works out the
 * span of time covered, FireBetween collects the events in it and Fire offers them to the target's
 * components; only then does Step store the new time and call Sample to write the curves.
 * Receivers run in the middle of Step and may stop or replace the clip, so Step checks for that
 * after each batch of events.
 */
#include "engine/tween/ClipPlayer.h"

#include <cmath>
#include <exception>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/AnimatedProperties.h"
#include "engine/tween/AnimationEventReceiver.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ClipPlayer::Play(std::shared_ptr<AnimationClip> clip) {
    clip_ = std::move(clip);
    time_ = 0.0f;
    playing_ = clip_ != nullptr;
    fresh_ = true;
}

// The clip is kept, so clip() still returns it and Sample would apply its pose at time 0.
void ClipPlayer::Stop() {
    playing_ = false;
    time_ = 0.0f;
}

// Negative times become 0, but there is no upper limit. Marking the time as fresh lets events
// exactly at t fire on the next Step, while those before t are skipped.
void ClipPlayer::setTime(float t) {
    time_ = t < 0.0f ? 0.0f : t;
    fresh_ = true;
}

// Gives 0 without a clip or with a zero length, which avoids the division. A clamped clip can
// exceed 1: 3 seconds into a 2 second clip gives 1.5.
float ClipPlayer::normalizedTime() const {
    const float len = clip_ ? clip_->length() : 0.0f;
    return len > 0.0f ? time_ / len : 0.0f;
}

void ClipPlayer::Fire(SceneObject* target, const AnimationClip& clip, const AnimationEvent& event) {
    if (!target) {
        return;
    }
    // Receivers are gathered as Refs first, because a receiver may add or destroy components while
    // the event is being delivered.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target->components()) {
        if (c->alive() && dynamic_cast<AnimationEventReceiver*>(c.get())) {
            receivers.emplace_back(c.get());
        }
    }
    bool taken = false;
    for (auto& ref : receivers) {
        Component* c = ref.get();
        if (!c) {
            continue;
        }
        // Checked just before the call, since an earlier receiver may have disabled this one.
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) {
            continue;
        }
        try {
            // The call stands left of the || so that it runs even when an earlier receiver has
            // already taken the event.
            taken =
                dynamic_cast<AnimationEventReceiver*>(c)->ReceiveAnimationEvent(event.functionName, event) ||
                taken;
        } catch (const std::exception& e) {
            // A receiver that throws did get the event, so the missing receiver error below is not
            // logged as well.
            taken = true;
            Log::Exception("AnimationEvent '" + event.functionName + "': " + e.what());
        } catch (...) {
            taken = true;
            Log::Exception("AnimationEvent '" + event.functionName + "': unknown exception");
        }
    }
    if (!taken) {
        Log::Error("AnimationEvent '" + event.functionName + "' on animation '" + clip.name() +
                   "' has no receiver! Are you missing a component?");
    }
}

// Takes the span as (from, to], so an event on the border of two frames fires once: at 0.1 it
// belongs to the step from 0 to 0.1, not to the one from 0.1 to 0.2. includeFrom closes the lower
// end for a fresh start or a new pass. Events fire in the order the clip lists them.
void ClipPlayer::FireBetween(SceneObject* target, float from, float to, bool includeFrom) {
    // Copy: a receiver may replace the clip's events or stop the animation.
    const auto keep = clip_;
    std::vector<AnimationEvent> due;
    for (const AnimationEvent& e : keep->events()) {
        if ((e.time > from || (includeFrom && e.time == from)) && e.time <= to) {
            due.push_back(e);
        }
    }
    for (const AnimationEvent& e : due) {
        Fire(target, *keep, e);
    }
}

bool ClipPlayer::Step(SceneObject* target, float dt) {
    if (!playing_ || !clip_) {
        return false;
    }
    // Holds the clip alive through the callbacks and serves to notice when one of them has
    // switched to another clip.
    const auto clip = clip_;
    const float len = clip->length();
    // A clip of zero length never loops, as the loop below makes progress by subtracting the
    // length.
    const bool looping = (forceLoop || clip->isLooping()) && len > 0.0f;
    float from = time_;
    bool includeFrom = fresh_;
    // Cleared before events fire, so that a Play or setTime made by a receiver can set it again.
    fresh_ = false;
    float to = time_ + dt * speed;
    if (to < from) {
        to = from; // playing backwards fires nothing
    }
    if (!looping) {
        // With clampForever the time runs on past the length while the span stays cut at it. From
        // 2.1 on a 2 second clip the span is empty, so end events do not repeat.
        const float end = to >= len ? len : to;
        FireBetween(target, from, end, includeFrom);
        // After a stop or a switch the time belongs to the new playback and must not be
        // overwritten.
        if (!playing_ || clip_ != clip) {
            return playing_;
        }
        time_ = to;
        if (to >= len && !clampForever) {
            // Sample reads time_, so it is put exactly on the end for the last pose before being
            // reset.
            time_ = len;
            Sample(target);
            playing_ = false;
            time_ = 0.0f;
            return false;
        }
        Sample(target);
        return true;
    }
    // Looping: fire the rest of each pass, then start over.
    int guard = 0;
    // With length 0.5 and a step from 0.4 to 1.2, this fires (0.4, 0.5] and then [0, 0.5], leaving
    // [0, 0.2] for the call after the loop. The guard limits one step to 1000 passes.
    while (to >= len && guard++ < 1000) {
        FireBetween(target, from, len, includeFrom);
        if (!playing_ || clip_ != clip) {
            return playing_;
        }
        to -= len;
        from = 0.0f;
        includeFrom = true;
    }
    FireBetween(target, from, to, includeFrom);
    if (!playing_ || clip_ != clip) {
        return playing_;
    }
    time_ = to;
    Sample(target);
    return true;
}

namespace {
// Accepts exactly the prefix, a dot and one axis letter, as in "m_LocalScale.x". The length is
// tested first, which keeps the index of the dot in range. On false, v is unchanged.
bool SetAxis(Vec3& v, const std::string& property, const std::string& prefix, float value) {
    if (property.size() != prefix.size() + 2 || property.compare(0, prefix.size(), prefix) != 0 ||
        property[prefix.size()] != '.') {
        return false;
    }
    const char axis = property.back();
    if (axis == 'x') {
        v.x = value;
    } else if (axis == 'y') {
        v.y = value;
    } else if (axis == 'z') {
        v.z = value;
    } else {
        return false;
    }
    return true;
}

// Writes one value to the first live component of the given type; later ones of the same type are
// not reached. Each setter is followed by a return, so the walk does not go on over a list the
// setter may have changed.
void Apply(SceneObject* o, const std::string& type, const std::string& property, float value) {
    if (type == "GameObject") {
        if (property == "m_IsActive") {
            o->SetActive(value > 0.5f);
        }
        return;
    }
    for (auto& c : o->components()) {
        if (!c->alive() || c->typeName() != type) {
            continue;
        }
        Component* comp = c.get();
        if (auto* t = dynamic_cast<Transform*>(comp)) {
            // The whole vector is read, one axis replaced and the result written back, so separate
            // x, y and z curves build on each other.
            Vec3 v = t->localPosition();
            if (SetAxis(v, property, "m_LocalPosition", value)) {
                t->setLocalPosition(v);
                return;
            }
            v = t->localScale();
            if (SetAxis(v, property, "m_LocalScale", value)) {
                t->setLocalScale(v);
                return;
            }
            v = t->localEulerAngles();
            if (SetAxis(v, property, "localEulerAnglesRaw", value)) {
                t->setLocalEulerAngles(v);
                return;
            }
            if (auto* rt = dynamic_cast<RectTransform*>(t)) {
                Vec3 a = rt->anchoredPosition();
                if (SetAxis(a, property, "m_AnchoredPosition", value)) {
                    rt->setAnchoredPosition(a.xy());
                    return;
                }
                Vec3 s = rt->sizeDelta();
                if (SetAxis(s, property, "m_SizeDelta", value)) {
                    rt->setSizeDelta(s.xy());
                    return;
                }
            }
        }
        // Asked before the built-in behaviour, alpha, fill and colour properties, so a component
        // can take those names over; false lets them have their turn.
        if (auto* a = dynamic_cast<AnimatedProperties*>(comp); a && a->SetAnimatedFloat(property, value)) {
            return;
        }
        if (auto* b = dynamic_cast<Behaviour*>(comp); b && property == "m_Enabled") {
            b->setEnabled(value > 0.5f);
            return;
        }
        if (auto* g = dynamic_cast<CanvasGroup*>(comp); g && property == "m_Alpha") {
            g->setAlpha(value);
            return;
        }
        if (auto* img = dynamic_cast<Image*>(comp); img && property == "m_FillAmount") {
            img->setFillAmount(value);
            return;
        }
        if (auto* g = dynamic_cast<Graphic*>(comp);
            g && property.rfind("m_Color.", 0) == 0 && property.size() == 9) {
            Color col = g->color();
            switch (property.back()) {
            case 'r':
                col.r = value;
                break;
            case 'g':
                col.g = value;
                break;
            case 'b':
                col.b = value;
                break;
            case 'a':
                col.a = value;
                break;
            default:
                return;
            }
            g->setColor(col);
            return;
        }
        return;
    }
}
} // namespace

// Does not depend on playing, so a stopped or paused pose can be applied too. Paths are looked up
// on each call; a binding whose child is not found is skipped without stopping the others.
void ClipPlayer::Sample(SceneObject* target) const {
    if (!clip_ || !target) {
        return;
    }
    for (const AnimationCurveBinding& b : clip_->curves()) {
        SceneObject* o = target;
        if (!b.path.empty()) {
            Transform* t = target->transform()->Find(b.path);
            o = t ? t->sceneObject() : nullptr;
        }
        // An empty curve has no value to give, so the property keeps what it has.
        if (!o || b.curve.length() == 0) {
            continue;
        }
        Apply(o, b.type, b.property, b.curve.Evaluate(time_));
    }
}

} // namespace engine
