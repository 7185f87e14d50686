#pragma once
// A process-wide component on which plain objects, which cannot own frame-stepped tasks, start
// theirs:  Ostrel::UICoroutine::instance()->StartTask(Transfer(...));
// Its scene object "UICoroutine" is made on first access, kept across scene loads, and made again
// after it was destroyed (its tasks end with it). Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Ostrel {

class UICoroutine : public engine::Behaviour {
public:
    // The live instance, made when there is none.
    static UICoroutine* instance();

    std::string typeName() const override { return "UICoroutine"; }
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Ref<UICoroutine>& m_instance();
};

} // namespace Ostrel
