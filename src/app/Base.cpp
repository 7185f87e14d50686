/*
 * Gives managers and views their way to the facade, the message controller and the thread manager.
 * Name lists reach the controller only when they are not empty, and manager lookups go through the
 * facade current at that moment.
 */
#include "app/Base.h"

#include "app/Controller.h"
#include "app/ThreadManager.h"

AppFacade& Base::facade() {
    // Asked every time: the instance is made again after an engine reset.
    m_Facade = &AppFacade::Instance();
    return *m_Facade;
}

void Base::RegisterMessage(IView* view, const std::vector<std::string>& names) {
    if (!names.empty()) {
        Controller::Instance().RegisterViewCommand(view, names);
    }
}

void Base::RemoveMessage(IView* view, const std::vector<std::string>& names) {
    if (!names.empty()) {
        Controller::Instance().RemoveViewCommand(view, names);
    }
}

Brimwork::ThreadManager* Base::ThreadManager() {
    return CachedManager<Brimwork::ThreadManager>(m_ThreadMgr, ManagerName::Thread);
}
