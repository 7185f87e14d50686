#pragma once
// Component base of every manager and view: message registration and cached getters of the
// facade and of the managers (each manager class adds its typed getter beside `facade`, built on
// CachedManager).
#include <string>
#include <vector>

#include "app/AppFacade.h"
#include "app/ManagerName.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class IView;

namespace Brimwork {
class LuaManager;
class ResourceManager;
class SoundManager;
class ThreadManager;
class TimerManager;
} // namespace Brimwork

class Base : public engine::Behaviour {
public:
    std::string typeName() const override { return "Base"; }

    AppFacade& facade();
    // The asset-bundle manager "ResourceManager" (defined with it, in src/bundles).
    Brimwork::ResourceManager* ResManager();

    // Registers `view` for the names with the controller; an empty list does nothing.
    void RegisterMessage(IView* view, const std::vector<std::string>& names);
    void RemoveMessage(IView* view, const std::vector<std::string>& names);

    // The script services' managers. Templates, so that this library links without theirs: the
    // caller includes the manager's header ("script/SoundManager.h", "script/TimerManager.h").
    template <class T = Brimwork::SoundManager> T* SoundManager() {
        return CachedManager<T>(m_SoundMgr, ManagerName::Sound);
    }
    template <class T = Brimwork::TimerManager> T* TimerManager() {
        return CachedManager<T>(m_TimerMgr, ManagerName::Timer);
    }
    template <class T = Brimwork::LuaManager> T* LuaManager() {
        return CachedManager<T>(m_LuaMgr, ManagerName::Lua);
    }
    // The download worker "ThreadManager".
    Brimwork::ThreadManager* ThreadManager();

protected:
    // The manager under `name`, through `cache`, asked again from the facade when the cache is
    // empty or its component was destroyed.
    template <class T> T* CachedManager(engine::Ref<T>& cache, const std::string& name) {
        if (!cache) {
            cache = engine::Ref<T>(facade().GetManager<T>(name));
        }
        return cache.get();
    }

    AppFacade* m_Facade = nullptr;
    engine::Ref<Brimwork::LuaManager> m_LuaMgr;
    engine::Ref<Brimwork::SoundManager> m_SoundMgr;
    engine::Ref<Brimwork::ThreadManager> m_ThreadMgr;
    engine::Ref<Brimwork::TimerManager> m_TimerMgr;
    engine::Ref<Brimwork::ResourceManager> m_ResMgr;
};
