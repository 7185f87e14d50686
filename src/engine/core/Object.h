#pragma once
// Base of every engine object (scene objects, components, assets) and the weak handle Ref<T>
// that reads as null once the object is destroyed.
#include <atomic>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

// How an object shows in the editor's hierarchy and whether the saver writes it. A scene object
// marked HideAndDontSave is left out of saved templates and scenes, with its children.
enum class HideFlags : int { None = 0, HideInHierarchy = 1, DontSave = 52, HideAndDontSave = 61 };

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    explicit Object(std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int instanceId() const { return instanceId_; }
    const std::string& name() const { return name_; }
    virtual void setName(std::string name) { name_ = std::move(name); }

    // False once the engine destroyed the object. Memory may live on while someone holds a
    // shared_ptr, but every Ref to it reads null from then on.
    // Safe to read from any thread (a message sent from a worker checks its views with it); only the
    // main thread changes it.
    bool alive() const { return alive_.load(std::memory_order_acquire); }

    // For logs and for the script binding's messages.
    virtual std::string typeName() const { return "Object"; }

    // Marks an asset or plain object dead at once (scene objects and components go through
    // Engine::Destroy so their callbacks run).
    void MarkDestroyed() { alive_.store(false, std::memory_order_release); }

    HideFlags hideFlags() const { return hideFlags_; }
    void setHideFlags(HideFlags f) { hideFlags_ = f; }
    bool hiddenInHierarchy() const { return (static_cast<int>(hideFlags_) & 1) != 0; }
    // Never written by the saver.
    bool neverSaved() const { return (static_cast<int>(hideFlags_) & 4) != 0; }

private:
    int instanceId_;
    std::string name_;
    std::atomic<bool> alive_{true};
    HideFlags hideFlags_ = HideFlags::None;
};

// True when the pointer is null or points to a destroyed object.
inline bool IsNull(const Object* o) { return o == nullptr || !o->alive(); }

// A weak handle. Only valid on the main thread (destruction happens there).
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    Ref(const std::shared_ptr<T>& object) { Reset(object.get()); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : weak_(other.weak_), raw_(other.raw_) {}

    T* get() const {
        if (raw_ == nullptr || weak_.expired()) {
            return nullptr;
        }
        const Object* o = raw_;
        return o->alive() ? raw_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    std::shared_ptr<T> lock() const {
        T* p = get();
        if (!p) {
            return nullptr;
        }
        return std::shared_ptr<T>(weak_.lock(), p);
    }

    // The object pointed at, alive or not, only for identity comparisons.
    const void* identity() const { return weak_.expired() ? nullptr : raw_; }
    void reset() {
        weak_.reset();
        raw_ = nullptr;
    }

    template <class U> Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(get())); }

    // Two handles are equal when they name the same live object, or are both null (a destroyed
    // object compares equal to null, as the scripts expect).
    template <class U> bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U> friend class Ref;
    void Reset(T* object) {
        raw_ = object;
        if (object) {
            weak_ = static_cast<const Object*>(object)->weak_from_this();
            if (weak_.expired()) {
                raw_ = nullptr; // not owned by a shared_ptr: nothing can keep it alive
            }
        }
    }
    std::weak_ptr<const Object> weak_;
    T* raw_ = nullptr;
};

} // namespace engine
