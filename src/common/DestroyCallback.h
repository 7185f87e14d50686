#pragma once
// Runs a list of actions when its object is destroyed. OnDestroy may also be called directly (the
// scripts do); it runs the list once and empties it, so a second call runs nothing.
//
// A failing action is skipped and the next one still runs. An action that changes the list while
// it is being walked ends the walk with std::logic_error, and the list is then left as it is.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

class DestroyCallback : public engine::Behaviour {
public:
    // An action with an identity, so that RemoveDestroyCallback can find it again. Copies share the
    // identity. An action made from a plain function gets an identity of its own; the script binding
    // passes the script function's identity, so the same script function compares equal.
    class Action {
    public:
        Action() = default;
        Action(std::function<void()> fn);
        template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Action> &&
                                                    !std::is_same_v<std::decay_t<F>, std::function<void()>> &&
                                                    std::is_invocable_r_v<void, F&>>>
        Action(F&& fn) : Action(std::function<void()>(std::forward<F>(fn))) {}
        Action(std::function<void()> fn, std::shared_ptr<const void> identity);

        void operator()() const;
        explicit operator bool() const { return static_cast<bool>(fn_); }
        bool operator==(const Action& other) const { return identity_ == other.identity_; }
        const std::shared_ptr<const void>& identity() const { return identity_; }

    private:
        std::function<void()> fn_;
        std::shared_ptr<const void> identity_;
    };

    std::string typeName() const override { return "DestroyCallback"; }

    // Script-visible, for reading and writing.
    std::vector<Action> OnDestoryCBs;

    // Adding the same action twice runs it twice.
    void AddDestroyCallback(Action cb);
    // Removes the first entry equal to `cb`.
    void RemoveDestroyCallback(const Action& cb);
    void OnDestroy() override;
};
