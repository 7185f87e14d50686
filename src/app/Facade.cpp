/*
 * Forwards command registration and messages to the one Controller, and keeps the managers in a
 * map shared by all facades. A message is built on the stack and passed by reference through the
 * controller. The "GameManager" object is looked up on demand and cached, and reset hooks empty
 * both the cache and the map.
 */
#include "app/Facade.h"

#include "app/Controller.h"
#include "app/Message.h"
#include "engine/core/Engine.h"

// The class-wide state is reset with the engine, so each engine starts with no managers.
engine::Ref<engine::SceneObject>& Facade::m_GameManager() {
    static engine::Ref<engine::SceneObject> gameManager;
    // A local static is initialised once, on the first call, so the hook is added only once; the
    // comma expression merely gives the bool its value.
    [[maybe_unused]] static const bool hooked =
        (engine::Engine::AddResetHook([] { m_GameManager().reset(); }), true);
    return gameManager;
}

std::unordered_map<std::string, Facade::ManagerEntry>& Facade::m_Managers() {
    static std::unordered_map<std::string, ManagerEntry> managers;
    [[maybe_unused]] static const bool hooked =
        (engine::Engine::AddResetHook([] { m_Managers().clear(); }), true);
    return managers;
}

Facade::Facade() {
    InitFramework();
}

void Facade::InitFramework() {
    if (m_controller == nullptr) {
        m_controller = &Controller::Instance();
    }
}

void Facade::RegisterCommand(const std::string& name, CommandType type) {
    m_controller->RegisterCommand(name, std::move(type));
}

void Facade::RemoveCommand(const std::string& name) {
    m_controller->RemoveCommand(name);
}

bool Facade::HasCommand(const std::string& name) {
    return m_controller->HasCommand(name);
}

void Facade::RegisterMultiCommand(const CommandType& type, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        RegisterCommand(name, type);
    }
}

void Facade::RemoveMultiCommand(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        RemoveCommand(name);
    }
}

// The Message dies when this call returns, so a receiver that needs it later must copy what it
// wants.
void Facade::SendMessageCommand(const std::string& name, std::any body) {
    Message message(name, std::move(body));
    m_controller->ExecuteCommand(message);
}

engine::SceneObject* Facade::AppGameManager() {
    auto& cache = m_GameManager();
    // A Ref tests false once its object is destroyed, so a stale cache leads to a new Find. A
    // failed Find leaves it empty and is tried again next time.
    if (!cache) {
        cache = engine::Ref<engine::SceneObject>(engine::SceneObject::Find("GameManager"));
    }
    return cache.get();
}

void Facade::AddManager(const std::string& name, std::shared_ptr<engine::Object> object) {
    auto& managers = m_Managers();
    // Only the name is tested, so an entry whose object was destroyed still holds its name until
    // RemoveManager.
    if (managers.count(name) != 0) {
        return;
    }
    ManagerEntry entry;
    entry.ref = engine::Ref<engine::Object>(object.get());
    // Components get only the Ref; any other object is also kept by shared_ptr, so the map keeps
    // it alive. The move comes last because the lines above still read the pointer.
    if (dynamic_cast<engine::Component*>(object.get()) == nullptr) {
        entry.keep = std::move(object);
    }
    managers.emplace(name, std::move(entry));
}

void Facade::RemoveManager(const std::string& name) {
    auto& managers = m_Managers();
    auto it = managers.find(name);
    if (it == managers.end()) {
        return;
    }
    // A destroyed object gives null here, and then only the entry is erased. Erasing also drops
    // the map's share of a plain object.
    if (auto* behaviour = dynamic_cast<engine::Behaviour*>(it->second.ref.get())) {
        engine::Engine::Destroy(behaviour);
    }
    managers.erase(it);
}

void Facade::WrongType(const std::string& name, const engine::Object* object) {
    throw std::logic_error("manager \"" + name + "\" is a " + object->typeName() +
                           ", not the type asked for");
}
