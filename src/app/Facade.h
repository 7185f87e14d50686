#pragma once
// The message facade: command registration and sending through the controller, and the frame's
// managers, kept by name as components of the scene object "GameManager".
//
// The manager map and the "GameManager" cache are class-wide and used on the main thread only.
// SendMessageCommand runs on the caller's thread (the controller locks its maps); errors raised by
// a command or a view travel back to the caller.
#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/ICommand.h"
#include "app/IController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class Facade {
public:
    Facade();
    virtual ~Facade() = default;
    Facade(const Facade&) = delete;
    Facade& operator=(const Facade&) = delete;

    // Sets the controller when it is not set yet. Derived facades override it and call this first;
    // their constructor calls it again, since a base constructor cannot reach the override.
    virtual void InitFramework();
    virtual void RegisterCommand(const std::string& name, CommandType type);
    virtual void RemoveCommand(const std::string& name);
    virtual bool HasCommand(const std::string& name);

    template <class T> void RegisterCommand(const std::string& name) {
        RegisterCommand(name, CommandType::Of<T>());
    }
    void RegisterMultiCommand(const CommandType& type, const std::vector<std::string>& names);
    void RemoveMultiCommand(const std::vector<std::string>& names);

    // Runs the command registered under `name`, or else every view registered for it. Returns when
    // all of them ran.
    void SendMessageCommand(const std::string& name, std::any body = {});

    // The scene object "GameManager", looked up again when the cache is empty or destroyed.
    engine::SceneObject* AppGameManager();

    // The live manager under `name` as T; otherwise attaches a new T to "GameManager" (its
    // creation callback runs inside this call), stores it and returns null. Throws std::logic_error
    // when the stored manager is not a T or there is no "GameManager".
    template <class T> T* AddManager(const std::string& name);
    // Stores `object` under a name that is not taken yet (a taken name is left as it is).
    void AddManager(const std::string& name, std::shared_ptr<engine::Object> object);
    // The manager under `name` as T; null when the name is not registered or its object was
    // destroyed. Throws std::logic_error when the stored object is not a T.
    template <class T> T* GetManager(const std::string& name);
    // Destroys the stored object when it is a behaviour, then forgets the name.
    void RemoveManager(const std::string& name);

protected:
    IController* m_controller = nullptr;

private:
    struct ManagerEntry {
        engine::Ref<engine::Object> ref;
        std::shared_ptr<engine::Object> keep; // plain objects stored by AddManager(name, object)
    };
    static engine::Ref<engine::SceneObject>& m_GameManager();
    static std::unordered_map<std::string, ManagerEntry>& m_Managers();
    template <class T> static T* As(const std::string& name, engine::Object* object);
    [[noreturn]] static void WrongType(const std::string& name, const engine::Object* object);
};

template <class T> T* Facade::As(const std::string& name, engine::Object* object) {
    if (object == nullptr) {
        return nullptr;
    }
    T* t = dynamic_cast<T*>(object);
    if (t == nullptr) {
        WrongType(name, object);
    }
    return t;
}

template <class T> T* Facade::AddManager(const std::string& name) {
    auto& managers = m_Managers();
    auto it = managers.find(name);
    if (it != managers.end() && it->second.ref) {
        return As<T>(name, it->second.ref.get());
    }
    engine::SceneObject* host = AppGameManager();
    if (host == nullptr) {
        throw std::logic_error("AddManager(\"" + name + "\"): there is no scene object \"GameManager\"");
    }
    T* manager = host->AddComponent<T>();
    m_Managers()[name] =
        ManagerEntry{engine::Ref<engine::Object>(static_cast<engine::Object*>(manager)), nullptr};
    return nullptr;
}

template <class T> T* Facade::GetManager(const std::string& name) {
    auto& managers = m_Managers();
    auto it = managers.find(name);
    if (it == managers.end()) {
        return nullptr;
    }
    return As<T>(name, it->second.ref.get());
}
