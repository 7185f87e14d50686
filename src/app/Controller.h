#pragma once
// The process-wide registry of command classes by message name and of views by the message names
// they listen to. Every access to the two maps holds the instance's lock; commands and views run
// on the sending thread, outside it, so they may send messages or register views themselves.
//
// Views are held by weak handles in the order they were first registered: a view that was
// destroyed is never called and drops out of the registry, and a new view that happens to reuse
// its address is a new registration.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/IController.h"

namespace engine {
class Object;
}

class Controller : public IController {
public:
    static Controller& Instance();
    ~Controller() override = default;

    virtual void InitializeController();
    void ExecuteCommand(IMessage& message) override;
    void RegisterCommand(const std::string& messageName, CommandType commandType) override;
    void RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) override;
    // For views that are not engine objects.
    void RegisterViewCommand(const std::shared_ptr<IView>& view,
                             const std::vector<std::string>& commandNames);
    bool HasCommand(const std::string& messageName) override;
    void RemoveCommand(const std::string& messageName) override;
    void RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) override;

    // The names a live view listens to, in order; empty when the view is not registered.
    std::vector<std::string> ViewCommands(IView* view);
    bool HasView(IView* view);

protected:
    Controller();

private:
    struct ViewEntry {
        const IView* key;
        std::weak_ptr<IView> view;
        const engine::Object* object; // the same view as an engine object, or null
        std::vector<std::string> names;
        std::shared_ptr<IView> Lock() const;
    };
    void Register(const std::shared_ptr<IView>& view, const engine::Object* object,
                  const std::vector<std::string>& names);
    ViewEntry* FindView(const IView* view); // drops dead entries first; needs m_syncRoot
    void Clear();

    std::unordered_map<std::string, CommandType> m_commandMap;
    std::vector<ViewEntry> m_viewCmdMap; // in order of first registration
    std::mutex m_syncRoot;
};
