#pragma once
// Making tweens. Each function starts a tween at once (its first step is in the next frame) and
// returns it for further settings:
//
//   Tweens::Fade(group, 0.0f, 0.2f)->OnComplete([=] { Engine::Destroy(panel); });
//
// Tweens on an object (moves, scales, fades) take it as target: they die with it, and Kill(target)
// stops them.
#include <functional>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Object;
class RectTransform;
class Transform;

class Tweens {
public:
    // A value through a getter and a setter.
    static std::shared_ptr<Tween> To(std::function<float()> getter, std::function<void(float)> setter,
                                     float end, float duration);
    static std::shared_ptr<Tween> To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end,
                                     float duration);
    static std::shared_ptr<Tween> To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                                     float duration);
    static std::shared_ptr<Tween> To(std::function<Color()> getter, std::function<void(Color)> setter,
                                     Color end, float duration);

    // World and local position, local scale, local Euler angles.
    static std::shared_ptr<Tween> Move(Transform* t, Vec3 end, float duration);
    static std::shared_ptr<Tween> LocalMove(Transform* t, Vec3 end, float duration);
    static std::shared_ptr<Tween> Scale(Transform* t, Vec3 end, float duration);
    static std::shared_ptr<Tween> Scale(Transform* t, float end, float duration) {
        return Scale(t, Vec3(end, end, end), duration);
    }
    static std::shared_ptr<Tween> LocalRotate(Transform* t, Vec3 endEuler, float duration);
    static std::shared_ptr<Tween> AnchorPos(RectTransform* t, Vec2 end, float duration);
    // Group transparency, or the alpha of an element's colour.
    static std::shared_ptr<Tween> Fade(CanvasGroup* g, float end, float duration);
    static std::shared_ptr<Tween> Fade(Graphic* g, float end, float duration);
    static std::shared_ptr<Tween> ColorTo(Graphic* g, Color end, float duration);

    // Kills the live tweens of a target (completing them when asked); returns how many.
    static int Kill(Object* target, bool complete = false);
    static int KillById(const std::string& id, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(Object* target);
    static int TotalPlayingTweens();

private:
    static std::shared_ptr<Tween> Start(Tween::Starter starter, float duration, Object* target);
};

} // namespace engine
