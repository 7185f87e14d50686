#include "common/DestroyCallback.h"

#include <algorithm>
#include <stdexcept>

DestroyCallback::Action::Action(std::function<void()> fn)
    : fn_(std::move(fn)), identity_(std::make_shared<char>()) {}

DestroyCallback::Action::Action(std::function<void()> fn, std::shared_ptr<const void> identity)
    : fn_(std::move(fn)), identity_(identity ? std::move(identity) : std::make_shared<char>()) {}

void DestroyCallback::Action::operator()() const {
    if (!fn_) {
        throw std::bad_function_call();
    }
    fn_();
}

void DestroyCallback::AddDestroyCallback(Action cb) {
    OnDestoryCBs.push_back(std::move(cb));
}

void DestroyCallback::RemoveDestroyCallback(const Action& cb) {
    auto it = std::find(OnDestoryCBs.begin(), OnDestoryCBs.end(), cb);
    if (it != OnDestoryCBs.end()) {
        OnDestoryCBs.erase(it);
    }
}

void DestroyCallback::OnDestroy() {
    // Walk a snapshot: an action may change the list (and free its own entry) while it runs, which
    // is noticed by comparing the list with the snapshot after each action.
    const std::vector<Action> walk = OnDestoryCBs;
    for (const Action& action : walk) {
        try {
            action();
        } catch (...) {
            // A failing action must not keep the others from running.
        }
        if (OnDestoryCBs != walk) {
            throw std::logic_error("DestroyCallback: the callback list changed while its callbacks ran");
        }
    }
    OnDestoryCBs.clear();
}
