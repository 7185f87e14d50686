#pragma once
// What the unpack and update steps need from the manager that drives them: the behaviour their
// frame-stepped tasks run on, where messages and step reports go, the dialogs, and the script file
// map they refill. Everything here is used on the main thread.
#include <functional>

#include "content/IStartupDialogs.h"
#include "content/MessageSink.h"
#include "content/ScriptFileMap.h"
#include "engine/core/Component.h"

namespace Brimwork {

struct StartupHost {
    engine::Behaviour* owner = nullptr;
    // Facade messages ("UpdateMessage" with the translated text).
    MessageSink send;
    // The publisher's start-up step report (SDKManager.MobileSync(0, step)).
    std::function<void(int step)> stepReport;
    IStartupDialogs* dialogs = nullptr;
    // Null: ScriptFileMap::Shared().
    ScriptFileMap* scripts = nullptr;
    // What a dialog's cancel does; empty: the application quits.
    std::function<void()> quit;

    ScriptFileMap& Scripts() const { return scripts ? *scripts : ScriptFileMap::Shared(); }
    void Send(const std::string& name, const std::string& body) const {
        if (send) {
            send(name, body);
        }
    }
    void Step(int step) const {
        if (stepReport) {
            stepReport(step);
        }
    }
    std::function<void()> Quit() const;
};

} // namespace Brimwork
