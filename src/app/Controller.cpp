/*
 * Delivers a message by its name: a registered command takes it, and only when there is none do
 * the views listening to that name get it. Commands sit in a map and views in a list of weakly
 * held entries, both guarded by m_syncRoot. Receivers are picked under that lock and run after it
 * is released. Looking up a view also sweeps out the dead ones, and an engine reset empties both
 * tables.
 */
#include "app/Controller.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "app/IMessage.h"
#include "app/IView.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace {
std::atomic<Controller*> m_instance{nullptr};
std::mutex m_staticSyncRoot;
} // namespace

Controller& Controller::Instance() {
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees a finished controller. The second check, under the lock, covers a thread that waited
    // while another one built it.
    Controller* c = m_instance.load(std::memory_order_acquire);
    if (c == nullptr) {
        std::lock_guard lock(m_staticSyncRoot);
        c = m_instance.load(std::memory_order_relaxed);
        if (c == nullptr) {
            c = new Controller(); // lives for the process; senders on other threads may still use it
            engine::Engine::AddResetHook([c] { c->Clear(); });
            m_instance.store(c, std::memory_order_release);
        }
    }
    return *c;
}

Controller::Controller() {
    InitializeController();
}

void Controller::InitializeController() {
    std::lock_guard lock(m_syncRoot);
    m_commandMap.clear();
    m_viewCmdMap.clear();
}

void Controller::Clear() {
    InitializeController();
}

// A view can be gone in two ways: its last owner let go, or the engine destroyed the object while
// someone still holds a pointer to it. For a view that is no engine object, `object` is null and
// the weak pointer decides alone.
std::shared_ptr<IView> Controller::ViewEntry::Lock() const {
    std::shared_ptr<IView> v = view.lock();
    if (v && object != nullptr && !object->alive()) {
        return nullptr;
    }
    return v;
}

// The caller must hold m_syncRoot, and the returned pointer is good only until the list changes.
// Dead entries go first, so a new view at the address of an old one does not inherit its names.
// Null matches no entry, which leaves just the sweep.
Controller::ViewEntry* Controller::FindView(const IView* view) {
    std::erase_if(m_viewCmdMap, [](const ViewEntry& e) { return e.Lock() == nullptr; });
    for (auto& e : m_viewCmdMap) {
        if (e.key == view) {
            return &e;
        }
    }
    return nullptr;
}

void Controller::ExecuteCommand(IMessage& message) {
    CommandType command;
    // Strong references, so no view is freed between being picked and being called.
    std::vector<std::pair<std::shared_ptr<IView>, const engine::Object*>> views;
    {
        std::lock_guard lock(m_syncRoot);
        auto it = m_commandMap.find(message.Name());
        if (it != m_commandMap.end()) {
            command = it->second;
        } else {
            FindView(nullptr); // drop the dead
            for (const auto& e : m_viewCmdMap) {
                if (std::find(e.names.begin(), e.names.end(), message.Name()) != e.names.end()) {
                    if (auto v = e.Lock()) {
                        views.emplace_back(std::move(v), e.object);
                    }
                }
            }
        }
    }
    // The lock is already released here, so a command or view may register, remove or send
    // messages itself. A view removed after the picking still gets this message.
    if (command) {
        if (std::unique_ptr<ICommand> instance = command.create()) {
            instance->Execute(message);
        }
    }
    for (const auto& [view, object] : views) {
        // An earlier view may have destroyed this one.
        if (object == nullptr || object->alive()) {
            view->OnMessage(message);
        }
    }
}

void Controller::RegisterCommand(const std::string& messageName, CommandType commandType) {
    std::lock_guard lock(m_syncRoot);
    // A second command under the same name replaces the first.
    m_commandMap[messageName] = std::move(commandType);
}

void Controller::RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) {
    if (view == nullptr) {
        throw std::invalid_argument("RegisterViewCommand: no view");
    }
    const auto* object = dynamic_cast<const engine::Object*>(view);
    // Empty when the view is no engine object or no shared_ptr owns it; the entry could then not
    // tell when the view dies.
    std::shared_ptr<const engine::Object> owner = object ? object->weak_from_this().lock() : nullptr;
    if (!owner) {
        throw std::invalid_argument(
            "RegisterViewCommand: a view must be an engine object, or be passed by shared_ptr");
    }
    // Shares the engine object's ownership but points at its IView part, so the stored weak
    // pointer expires together with the object.
    Register(std::shared_ptr<IView>(std::const_pointer_cast<engine::Object>(owner), view), object,
             commandNames);
}

void Controller::RegisterViewCommand(const std::shared_ptr<IView>& view,
                                     const std::vector<std::string>& commandNames) {
    if (!view) {
        throw std::invalid_argument("RegisterViewCommand: no view");
    }
    Register(view, dynamic_cast<const engine::Object*>(view.get()), commandNames);
}

void Controller::Register(const std::shared_ptr<IView>& view, const engine::Object* object,
                          const std::vector<std::string>& names) {
    std::lock_guard lock(m_syncRoot);
    if (ViewEntry* e = FindView(view.get())) {
        // Adds only the missing names: a view listening to A that registers A and B ends up with A
        // and B and still gets each message once.
        for (const auto& n : names) {
            if (std::find(e->names.begin(), e->names.end(), n) == e->names.end()) {
                e->names.push_back(n);
            }
        }
        return;
    }
    m_viewCmdMap.push_back(ViewEntry{view.get(), view, object, names});
}

bool Controller::HasCommand(const std::string& messageName) {
    std::lock_guard lock(m_syncRoot);
    return m_commandMap.count(messageName) != 0;
}

void Controller::RemoveCommand(const std::string& messageName) {
    std::lock_guard lock(m_syncRoot);
    m_commandMap.erase(messageName);
}

void Controller::RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) {
    std::lock_guard lock(m_syncRoot);
    // The entry stays even when its last name is removed, so HasView remains true until the view
    // dies or the tables are cleared.
    if (ViewEntry* e = FindView(view)) {
        for (const auto& n : commandNames) {
            auto it = std::find(e->names.begin(), e->names.end(), n);
            if (it != e->names.end()) {
                e->names.erase(it);
            }
        }
    }
}

std::vector<std::string> Controller::ViewCommands(IView* view) {
    std::lock_guard lock(m_syncRoot);
    ViewEntry* e = FindView(view);
    // Returns a copy, which stays valid after the lock is released. An unknown view and one
    // without names both give an empty list.
    return e ? e->names : std::vector<std::string>{};
}

bool Controller::HasView(IView* view) {
    std::lock_guard lock(m_syncRoot);
    return FindView(view) != nullptr;
}
