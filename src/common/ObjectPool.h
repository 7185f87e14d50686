#pragma once
// A stack of released elements handed out again, with optional actions on get and on release.
//
// Elements are shared objects compared by identity. The pool makes new elements with T's default
// constructor; elements made elsewhere may be released into it too (they do not count in
// countAll, so countActive can go negative). Main thread only, no locks.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

template <class T> class ObjectPool {
public:
    using Element = std::shared_ptr<T>;
    using Action = std::function<void(T&)>;

    explicit ObjectPool(Action actionOnGet = {}, Action actionOnRelease = {})
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

    Element Get() {
        Element element;
        if (!m_Stack.empty()) {
            element = std::move(m_Stack.back());
            m_Stack.pop_back();
        } else {
            element = std::make_shared<T>();
            ++countAll_;
        }
        if (m_ActionOnGet) {
            m_ActionOnGet(*element);
        }
        return element;
    }

    // Releasing the element that is already on top is reported and otherwise ignored: pushing it a
    // second time would let two later Get calls hand out the same object. A null element is
    // ignored as well, so Get never returns null.
    void Release(Element element) {
        if (!element) {
            return;
        }
        if (!m_Stack.empty() && m_Stack.back() == element) {
            engine::Log::Error("Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
        if (m_ActionOnRelease) {
            m_ActionOnRelease(*element);
        }
        m_Stack.push_back(std::move(element));
    }

    int32_t countAll() const { return countAll_; }
    int32_t countActive() const { return countAll_ - countInactive(); }
    int32_t countInactive() const { return static_cast<int32_t>(m_Stack.size()); }

private:
    std::vector<Element> m_Stack; // top is the back
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    int32_t countAll_ = 0;
};
