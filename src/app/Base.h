#pragma once
// Component base of every manager and view: message registration and cached getters of the
// facade and of the managers (each manager class adds its typed getter beside `facade`, built on
// CachedManager).
#include <string>
#include <vector>

#include "app/AppFacade.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class IView;

class Base : public engine::Behaviour {
public:
    std::string typeName() const override { return "Base"; }

    AppFacade& facade();

    // Registers `view` for the names with the controller; an empty list does nothing.
    void RegisterMessage(IView* view, const std::vector<std::string>& names);
    void RemoveMessage(IView* view, const std::vector<std::string>& names);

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
};
