#pragma once
// Class registration. Each folder registers its script-visible classes in one function
// `void RegisterXxx(lua::Registry&)` (its lua_<folder>.cpp), called from a registrar list:
//
//   reg.Class<Hex>("Ostrel.HexCoord")
//       .Ctor<int, int>()
//       .Method("Distance", &Hex::Distance)
//       .Method("Offset", [](Hex& h, int n) { return h.Offset(n); })  // same name again: overload
//       .Property("q", &Hex::q)                                        // data member: get and set
//       .Property("len", &Hex::Length)                                 // getter only
//       .Static("Zero", &Hex::Zero)
//       .StaticField("size", &Hex::size)
//       .Equality();
//   reg.Enum<FogState>("FogState").Value("Explored", FogState::Explored);
//
// A class is reachable under its namespace ("Ostrel.HexCoord" as Ostrel.HexCoord, also
// require "Ostrel"); a class without namespace is a global. Engine objects (engine::Object and
// derived) are held by weak handle; other classes are shared by shared_ptr, or borrowed when
// pushed as raw pointers. A plain polymorphic object pushed through a base pointer gets the class
// of its own type when that one is registered as deriving from the base.
//
// Collections: a class with the methods `get_Item(i)` / `set_Item(i, v)` is indexable, `o[i]` and
// `o[i] = v` for a number i call them (names take precedence over numbers).
//
// Arrays, one rule for every folder: a native array (std::vector<T>) reaches the scripts as an
// array object indexed from 0 -- `a[i]`, `a.Length`, `a[i] = v`; an index outside 0 ... Length - 1
// is an error naming the index and the length -- and wherever a member takes an array, a script
// may pass a Lua sequence (from 1) or an array object. A data member bound with
// `.Property("grids", &HexMap::grids)` is the live array (writes reach the object; the field is
// writable, so assigning a whole array copies it in); a getter gives the live array by returning
// `lua::LiveArray(owner, items)` (`lua::LiveArray(items)` for class-wide storage), or a new copy
// by returning the vector; a member that must change the script's own array takes `lua::Array<T>`.
// Details in Stack.h ("arrays"). Lists (a shared_ptr to a vector, registered as a class) keep
// `Count` and their methods; byte buffers (lua::Bytes) stay Lua strings.
//
// Errors: what a member throws reaches the script with its text unchanged; the binding's own
// conversion errors (lua::ArgumentError) are prefixed with the script position and "Class.member: ".
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "lua/ClassInfo.h"
#include "lua/Invoke.h"
#include "lua/Stack.h"

namespace lua {

class Registry;
template <class T> class ClassBuilder;
template <class E> class EnumBuilder;

// The description of a registered type that scripts get from the type registry.
struct TypeHandle {
    const ClassInfo* info = nullptr;
};

class Registry {
public:
    explicit Registry(lua_State* L);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    static Registry* Of(lua_State* L);
    lua_State* state() const { return L_; }

    template <class T> ClassBuilder<T> Class(const std::string& fullName);
    // More members for a class registered before (by this folder or another one).
    template <class T> ClassBuilder<T> Extend();
    template <class E> EnumBuilder<E> Enum(const std::string& fullName);
    // A script-constructible delegate type: calling it with a function gives that function back,
    // ready for any parameter of type std::function<Sig>.
    template <class Sig> void Delegate(const std::string& fullName);

    // The type registry.
    const ClassInfo* FindClass(const std::string& fullName) const;
    const ClassInfo* FindClass(const std::type_info& type) const;
    std::vector<const ClassInfo*> classes() const;
    // The members of a class and of its bases (nearest first); empty for an unknown name.
    std::vector<MemberInfo> Describe(const std::string& fullName) const;

    // Reads the value-type metatables (Vector2, Vector3, Vector4, Quaternion, Color, Rect) from the
    // globals the base script defines.
    void BindValueTypes();
    bool valueTypesBound() const;

    // Used by the conversions.
    void PushObject(lua_State* L, engine::Object* o, const std::type_info& staticType);
    void PushPlain(lua_State* L, void* p, const std::type_info& type, std::shared_ptr<void> owner);
    int valueMetaRef(ValueKind kind) const { return valueMeta_[static_cast<int>(kind)]; }

    // Builder internals.
    ClassInfo* NewClass(const std::string& fullName, const std::type_info& type, bool engineObject,
                        bool (*isInstance)(engine::Object*));
    void SetBase(ClassInfo* cls, const std::type_info& base, void* (*upcast)(void*));
    enum class Slot { Method, Getter, Setter, Static, StaticGetter, StaticSetter, Constructor };
    void AddFunction(ClassInfo* cls, Slot slot, const std::string& name, detail::HolderBase* holder,
                     Overload ov);
    void AddMember(ClassInfo* cls, MemberInfo info);
    void AddRawMethod(ClassInfo* cls, const std::string& name, lua_CFunction fn, bool isStatic);
    void SetEquality(ClassInfo* cls);
    void SetRawField(ClassInfo* cls, const std::string& name, lua_Number value); // enum values
    void PushClassTable(ClassInfo* cls);

private:
    void PlaceInNamespace(ClassInfo* cls);
    void BuildTables(ClassInfo* cls);
    void Propagate(ClassInfo* cls, Slot slot, const std::string& name);
    const ClassInfo* ResolveDynamic(engine::Object* o, const std::type_info& staticType);
    int TableRefFor(ClassInfo* cls, Slot slot) const;
    std::map<std::string, FunctionEntry*>* MapFor(ClassInfo* cls, Slot slot) const;

    lua_State* L_;
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    std::map<std::pair<std::type_index, std::type_index>, const ClassInfo*> dynamicMemo_;
    std::unordered_map<const ClassInfo*, bool (*)(engine::Object*)> isInstance_;
    std::vector<std::unique_ptr<FunctionEntry>> entries_;
    std::vector<std::unique_ptr<detail::HolderBase>> holders_;
    int cacheRef_ = -2;
    int classFactoryRef_ = -2;
    int staticFactoryRef_ = -2;
    int eqRef_ = -2;
    int valueMeta_[static_cast<int>(ValueKind::Count)];
};

template <class T> class ClassBuilder {
public:
    ClassBuilder(Registry& reg, ClassInfo* cls) : reg_(reg), cls_(cls) {}

    template <class B> ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        reg_.SetBase(cls_, typeid(B), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
        return *this;
    }

    // Constructor from parameters: plain classes are made shared and owned by the script.
    template <class... A> ClassBuilder& Ctor() {
        static_assert(!detail::kIsEngineObject<T>, "engine objects need a factory: Ctor(callable)");
        return Ctor([](A... args) { return std::make_shared<T>(std::forward<A>(args)...); });
    }
    // Constructor from a factory (engine objects: one that creates the object in the scene).
    template <class F> ClassBuilder& Ctor(F factory) {
        Add(Registry::Slot::Constructor, "New", std::move(factory), MemberKind::Constructor);
        return *this;
    }

    // A method: a member function pointer, or a callable taking T& (or const T&) first. The same
    // name again adds an overload, chosen by argument count and type in registration order.
    template <class F> ClassBuilder& Method(const std::string& name, F f) {
        Add(Registry::Slot::Method, name, std::move(f), MemberKind::Method);
        return *this;
    }

    // A hand-written lua_CFunction, for members that need the stack directly (self is argument 1).
    ClassBuilder& RawMethod(const std::string& name, lua_CFunction fn) {
        reg_.AddRawMethod(cls_, name, fn, false);
        return *this;
    }
    ClassBuilder& RawStatic(const std::string& name, lua_CFunction fn) {
        reg_.AddRawMethod(cls_, name, fn, true);
        return *this;
    }

    template <class F> ClassBuilder& Static(const std::string& name, F f) {
        Add(Registry::Slot::Static, name, std::move(f), MemberKind::StaticMethod);
        return *this;
    }

    // A data member: get and set. An array member reads as the live array.
    template <class V>
    requires(!std::is_function_v<V>) ClassBuilder& Property(const std::string& name, V T::*member) {
        if constexpr (detail::kIsVector<V>) {
            using E = typename V::value_type;
            Getter(name, [member](Self<T> self) { return LiveArray<E>(self.ptr, (*self).*member); });
        } else {
            Getter(name, [member](const T& self) -> const V& { return self.*member; });
        }
        Setter(name, [member](T& self, const V& v) { self.*member = v; });
        Describe(name, MemberKind::Property, detail::Label<V>(), true, true);
        return *this;
    }
    // A getter (member function or callable taking const T&), optionally with a setter.
    template <class G> ClassBuilder& Property(const std::string& name, G getter) {
        Getter(name, std::move(getter));
        Describe(name, MemberKind::Property, GetterLabel<G>(), true, false);
        return *this;
    }
    template <class G, class S> ClassBuilder& Property(const std::string& name, G getter, S setter) {
        Getter(name, std::move(getter));
        Setter(name, std::move(setter));
        Describe(name, MemberKind::Property, GetterLabel<G>(), true, true);
        return *this;
    }

    // A class-wide variable, read and written by scripts (an array reads as the live array).
    template <class V> ClassBuilder& StaticField(const std::string& name, V* variable) {
        if constexpr (detail::kIsVector<V>) {
            Add(
                Registry::Slot::StaticGetter, name, [variable] { return LiveArray(*variable); },
                MemberKind::StaticProperty, false);
        } else {
            Add(
                Registry::Slot::StaticGetter, name, [variable]() -> V { return *variable; },
                MemberKind::StaticProperty, false);
        }
        Add(
            Registry::Slot::StaticSetter, name, [variable](const V& v) { *variable = v; },
            MemberKind::StaticProperty, false);
        Describe(name, MemberKind::StaticProperty, detail::Label<V>(), true, true);
        return *this;
    }
    template <class G> ClassBuilder& StaticProperty(const std::string& name, G getter) {
        Add(Registry::Slot::StaticGetter, name, std::move(getter), MemberKind::StaticProperty, false);
        Describe(name, MemberKind::StaticProperty, "", true, false);
        return *this;
    }
    template <class G, class S> ClassBuilder& StaticProperty(const std::string& name, G getter, S setter) {
        Add(Registry::Slot::StaticGetter, name, std::move(getter), MemberKind::StaticProperty, false);
        Add(Registry::Slot::StaticSetter, name, std::move(setter), MemberKind::StaticProperty, false);
        Describe(name, MemberKind::StaticProperty, "", true, true);
        return *this;
    }

    // `==` between two objects of this class (or derived ones) compares the objects they hold.
    ClassBuilder& Equality() {
        reg_.SetEquality(cls_);
        return *this;
    }

    const ClassInfo* info() const { return cls_; }

private:
    template <class G> static std::string GetterLabel() {
        if constexpr (std::is_member_function_pointer_v<G>) {
            return detail::Label<typename detail::MemberTraits<G>::Ret>();
        } else {
            return detail::Label<typename detail::FnTraits<G>::Ret>();
        }
    }
    template <class G> void Getter(const std::string& name, G g) {
        Add(Registry::Slot::Getter, name, std::move(g), MemberKind::Property, false);
    }
    template <class S> void Setter(const std::string& name, S s) {
        Add(Registry::Slot::Setter, name, std::move(s), MemberKind::Property, false);
    }
    void Describe(const std::string& name, MemberKind kind, std::string type, bool r, bool w) {
        reg_.AddMember(cls_, MemberInfo{name, kind, std::move(type), r, w});
    }
    template <class F>
    void Add(Registry::Slot slot, const std::string& name, F f, MemberKind kind, bool describe = true) {
        detail::HolderBase* holder = nullptr;
        Overload ov = detail::MakeOverload(holder, std::move(f));
        if (describe) {
            reg_.AddMember(cls_, MemberInfo{name, kind, ov.signature, true, false});
        }
        reg_.AddFunction(cls_, slot, name, holder, std::move(ov));
    }

    Registry& reg_;
    ClassInfo* cls_;
};

template <class E> class EnumBuilder {
public:
    EnumBuilder(Registry& reg, ClassInfo* cls) : reg_(reg), cls_(cls) {}
    EnumBuilder& Value(const std::string& name, E value) {
        reg_.SetRawField(cls_, name, static_cast<lua_Number>(static_cast<std::underlying_type_t<E>>(value)));
        reg_.AddMember(cls_, MemberInfo{name, MemberKind::EnumValue,
                                        std::to_string(static_cast<long long>(value)), true, false});
        return *this;
    }

private:
    Registry& reg_;
    ClassInfo* cls_;
};

template <class T> ClassBuilder<T> Registry::Class(const std::string& fullName) {
    bool (*isInstance)(engine::Object*) = nullptr;
    if constexpr (detail::kIsEngineObject<T>) {
        isInstance = [](engine::Object* o) { return dynamic_cast<T*>(o) != nullptr; };
    }
    ClassInfo* cls = NewClass(fullName, typeid(T), detail::kIsEngineObject<T>, isInstance);
    return ClassBuilder<T>(*this, cls);
}

template <class T> ClassBuilder<T> Registry::Extend() {
    auto it = byType_.find(std::type_index(typeid(T)));
    if (it == byType_.end()) {
        throw Error(std::string("cannot extend an unregistered class ") + detail::TypeLabel(typeid(T)));
    }
    return ClassBuilder<T>(*this, it->second);
}

template <class E> EnumBuilder<E> Registry::Enum(const std::string& fullName) {
    static_assert(std::is_enum_v<E>);
    ClassInfo* cls = NewClass(fullName, typeid(E), false, nullptr);
    cls->isEnum = true;
    return EnumBuilder<E>(*this, cls);
}

template <class Sig> void Registry::Delegate(const std::string& fullName) {
    ClassInfo* cls = NewClass(fullName, typeid(std::function<Sig>), false, nullptr);
    detail::HolderBase* holder = nullptr;
    Overload ov = detail::MakeOverload(holder, [](LuaRef fn) {
        if (!fn.isFunction()) {
            throw ArgumentError("a delegate is made from a function");
        }
        return fn;
    });
    AddMember(cls, MemberInfo{"New", MemberKind::Constructor, "(function) -> function", true, false});
    AddFunction(cls, Slot::Constructor, "New", holder, std::move(ov));
}

// A registrar: one per folder. The executable and each test binary call the ones they need.
using Registrar = void (*)(Registry&);
inline void RegisterAll(Registry& reg, std::initializer_list<Registrar> registrars) {
    for (Registrar r : registrars) {
        r(reg);
    }
}

} // namespace lua
