/*
 * The reference is set in Awake, so instance() depends on AddComponent running Awake before it
 * returns.
 */
#include "common/UICoroutine.h"

#include "engine/core/Engine.h"

namespace Ostrel {

engine::Ref<UICoroutine>& UICoroutine::m_instance() {
    static engine::Ref<UICoroutine> instance;
    [[maybe_unused]] static const bool hooked =
        (engine::Engine::AddResetHook([] { m_instance().reset(); }), true);
    return instance;
}

UICoroutine* UICoroutine::instance() {
    if (!m_instance()) {
        engine::SceneObject::Create("UICoroutine")->AddComponent<UICoroutine>();
    }
    return m_instance().get();
}

void UICoroutine::Awake() {
    engine::Engine::KeepAcrossLoads(sceneObject());
    m_instance() = engine::Ref<UICoroutine>(this);
}

void UICoroutine::OnDestroy() {
    // A component destroyed after a newer one took its place must not clear the newer one's
    // reference.
    if (m_instance().get() == this) {
        m_instance().reset();
    }
}

} // namespace Ostrel
