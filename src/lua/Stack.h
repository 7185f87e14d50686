#pragma once
// Conversions between C++ values and Lua stack slots. Stack<T>::Push pushes and returns the number
// of values pushed; Check converts the slot at an index (throwing lua::Error on a mismatch); Is
// tests it for overload choice.
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "lua/ClassInfo.h"
#include "lua/Error.h"
#include "lua/LuaApi.h"
#include "lua/LuaRef.h"

namespace lua {

// A script byte buffer: a body with its length, a Lua string on the script side.
struct Bytes {
    // Holds the length along with the bytes, so zero bytes inside the body survive the trip in
    // both directions.
    std::string data;
    Bytes() = default;
    explicit Bytes(std::string d) : data(std::move(d)) {}
    Bytes(const void* p, size_t n) : data(static_cast<const char*>(p), n) {}
    size_t size() const { return data.size(); }
};

// The remaining arguments of a call, as a last parameter.
struct VarArgs {
    std::vector<LuaRef> values;
};

// Results pushed as several values rather than one table.
struct MultiResult {
    std::vector<LuaRef> values;
};

// What a slot holds, without converting it: for helpers that accept any value (IsDestroyed).
struct ObjectProbe {
    bool isObject = false;  // a bound object
    bool destroyed = false; // a bound engine object whose object is gone
    bool isNil = true;
};

// The value-type metatables the base script defines.
enum class ValueKind { Vec2 = 0, Vec3, Vec4, Quat, Color, Rect, Count };

namespace detail {

[[noreturn]] void ArgError(lua_State* L, int index, const char* expected);
// The text a script sees for an exception out of a bound member: the member's own text as it
// stands, or for the binding's conversion errors the script position, "Class.member: " and the text.
std::string ScriptErrorText(lua_State* L, const std::string& member, const std::exception& ex);
std::string TypeNameAt(lua_State* L, int index);
// "Ostrel.HexGrid[]" for an array object, else empty.
std::string ArrayTypeName(lua_State* L, int index);
void PushObject(lua_State* L, engine::Object* o, const std::type_info& staticType);
void PushPlain(lua_State* L, void* p, const std::type_info& type, std::shared_ptr<void> owner);
// Whether `dynamic` is registered as a class that derives from the registered `pushedAs`.
bool IsRegisteredRefinement(lua_State* L, const std::type_info& dynamic, const std::type_info& pushedAs);
// Plain objects of a polymorphic class held by a base pointer push as their own registered class
// (a city record read through a building field shows its city fields), else as the base.
template <class U> void PushPlainAs(lua_State* L, U* p, std::shared_ptr<void> owner) {
    if constexpr (std::is_polymorphic_v<U>) {
        const std::type_info& dyn = typeid(*p);
        if (dyn != typeid(U) && IsRegisteredRefinement(L, dyn, typeid(U))) {
            PushPlain(L, dynamic_cast<void*>(p), dyn, std::move(owner));
            return;
        }
    }
    PushPlain(L, p, typeid(U), std::move(owner));
}
void PushValueMeta(lua_State* L, ValueKind kind); // sets the metatable of the table on top
bool HasValueMeta(lua_State* L, int index, ValueKind kind);
const char* ClassNameOf(lua_State* L, const std::type_info& type);
void PushStdFunction(lua_State* L, std::function<int(lua_State*)> fn);
[[noreturn]] void DestroyedError(const Box* box);

// A field that is absent or not numeric reads as 0, because lua_tonumber gives 0 for it. The pop
// leaves the stack as it was, so callers may pass a negative index again for the next field.
inline float FieldFloat(lua_State* L, int index, const char* key) {
    lua_getfield(L, index, key);
    const float v = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return v;
}
// Expects the table on top of the stack; once the number is pushed, the table is at -2.
inline void SetField(lua_State* L, const char* key, float v) {
    lua_pushnumber(L, v);
    lua_setfield(L, -2, key);
}

// Picks the handle path or the pointer path at compile time. T must be a complete type wherever
// this is used, or its base classes can't be examined.
template <class T> inline constexpr bool kIsEngineObject = std::is_base_of_v<engine::Object, T>;

// Returns the object behind a box as a T, or raises an error. With allowNil, nil, a missing
// argument and a destroyed object all come back as null; without it the result is never null,
// which Stack<T>::Check relies on when it dereferences. A box of a plain class is an error in both
// modes.
template <class T> T* CheckEnginePtr(lua_State* L, int index, bool allowNil) {
    Box* box = ToBox(L, index);
    if (!box || !box->cls->engineObject) {
        if (allowNil && lua_isnoneornil(L, index)) {
            return nullptr;
        }
        ArgError(L, index, ClassNameOf(L, typeid(T)));
    }
    engine::Object* o = box->handle.get();
    if (!o) {
        if (allowNil) {
            return nullptr; // a destroyed object passed along reads as null
        }
        DestroyedError(box);
    }
    if (box->cls->Derives(typeid(T))) {
        return static_cast<T*>(o);
    }
    // The box's class may be a registered base of the object's real type.
    if (T* t2 = dynamic_cast<T*>(o)) {
        return t2;
    }
    ArgError(L, index, ClassNameOf(L, typeid(T)));
}

// Accepts nil and any destroyed engine object, whatever its class, because there is no live object
// left to test. Check then decides between null and an error. Callers that can't take nil have to
// reject it before calling this.
template <class T> bool IsEngine(lua_State* L, int index) {
    const int t = lua_type(L, index);
    if (t == LUA_TNIL) {
        return true;
    }
    Box* box = ToBox(L, index);
    if (!box || !box->cls->engineObject) {
        return false;
    }
    engine::Object* o = box->handle.get();
    return !o || box->cls->Derives(typeid(T)) || dynamic_cast<T*>(o) != nullptr;
}

// As with engine objects, nil or a missing argument is null only with allowNil. There is no handle
// to consult, so this path can't notice that a borrowed object has gone.
template <class T> T* CheckPlainPtr(lua_State* L, int index, bool allowNil) {
    const int t = lua_type(L, index);
    if ((t == LUA_TNIL || t == LUA_TNONE) && allowNil) {
        return nullptr;
    }
    Box* box = ToBox(L, index);
    if (box && !box->cls->engineObject) {
        // CastTo receives the box's pointer and gives back one usable as T, so its result must be
        // used instead of box->ptr. A null result falls through to the type error.
        if (void* p = box->cls->CastTo(box->ptr, typeid(T))) {
            return static_cast<T*>(p);
        }
    }
    ArgError(L, index, ClassNameOf(L, typeid(T)));
}

template <class T> bool IsPlain(lua_State* L, int index, bool allowNil) {
    if (lua_type(L, index) == LUA_TNIL) {
        return allowNil;
    }
    Box* box = ToBox(L, index);
    return box && !box->cls->engineObject && box->cls->Derives(typeid(T));
}

} // namespace detail

// Declared without a body, so a type that no specialisation matches fails to compile instead of
// converting wrongly at run time. Enable is there for the enable_if conditions below.
template <class T, class Enable = void> struct Stack;

// Types with their own partial specialisation below; every other class is a registered class.
template <class T> struct HasOwnStack : std::false_type {};
template <class T> struct HasOwnStack<engine::Ref<T>> : std::true_type {};
template <class T> struct HasOwnStack<std::shared_ptr<T>> : std::true_type {};
template <class T> struct Self;
template <class T> struct HasOwnStack<Self<T>> : std::true_type {};
template <class T> struct HasOwnStack<std::optional<T>> : std::true_type {};
template <class T> struct HasOwnStack<std::vector<T>> : std::true_type {};
template <class T> struct Array;
template <class T> struct HasOwnStack<Array<T>> : std::true_type {};
template <class K, class V> struct HasOwnStack<std::map<K, V>> : std::true_type {};
template <class K, class V> struct HasOwnStack<std::unordered_map<K, V>> : std::true_type {};
template <class... T> struct HasOwnStack<std::tuple<T...>> : std::true_type {};
template <class F> struct HasOwnStack<std::function<F>> : std::true_type {};
template <class T> inline constexpr bool kBoundClass = std::is_class_v<T> && !HasOwnStack<T>::value;

// ---- registered classes -------------------------------------------------------------------------

// By value or reference: engine objects by handle, plain classes shared (a pushed value is copied).
template <class T> struct Stack<T, std::enable_if_t<kBoundClass<T>>> {
    // An engine object is pushed by identity, so scripts act on v itself. A plain object is
    // copied, and later script changes don't reach v.
    static int Push(lua_State* L, const T& v) {
        if constexpr (detail::kIsEngineObject<T>) {
            detail::PushObject(L, const_cast<T*>(&v), typeid(T));
        } else {
            // The copy serves as both the pointer and its owner, so the pushed object doesn't
            // depend on the lifetime of v.
            auto copy = std::make_shared<T>(v);
            detail::PushPlain(L, copy.get(), typeid(T), copy);
        }
        return 1;
    }
    static int Push(lua_State* L, T&& v) {
        if constexpr (detail::kIsEngineObject<T>) {
            detail::PushObject(L, &v, typeid(T));
        } else {
            // Takes over the contents of a temporary, which saves a copy and lets move-only plain
            // classes be returned to scripts.
            auto moved = std::make_shared<T>(std::move(v));
            detail::PushPlain(L, moved.get(), typeid(T), moved);
        }
        return 1;
    }
    // Returns a reference into the boxed object, not a copy. Passing false makes nil and destroyed
    // objects raise an error before the dereference.
    static T& Check(lua_State* L, int index) {
        if constexpr (detail::kIsEngineObject<T>) {
            return *detail::CheckEnginePtr<T>(L, index, false);
        } else {
            return *detail::CheckPlainPtr<T>(L, index, false);
        }
    }
    // The nil test comes first because IsEngine answers true for nil, which a reference can't
    // represent.
    static bool Is(lua_State* L, int index) {
        if (lua_type(L, index) == LUA_TNIL) {
            return false;
        }
        if constexpr (detail::kIsEngineObject<T>) {
            return detail::IsEngine<T>(L, index);
        } else {
            return detail::IsPlain<T>(L, index, false);
        }
    }
    static const char* Name(lua_State* L) { return detail::ClassNameOf(L, typeid(T)); }
};

// Pointers: nil is null. Engine objects that are null or destroyed push as nil.
template <class T> struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
    using U = std::remove_const_t<T>;
    // For plain classes this lends the object without an owner. Constness is dropped on the way,
    // so a script can change an object that C++ passed as const.
    static int Push(lua_State* L, T* v) {
        if (!v) {
            lua_pushnil(L);
        } else if constexpr (detail::kIsEngineObject<U>) {
            detail::PushObject(L, const_cast<U*>(v), typeid(U));
        } else {
            detail::PushPlainAs<U>(L, const_cast<U*>(v), nullptr);
        }
        return 1;
    }
    static T* Check(lua_State* L, int index) {
        if constexpr (detail::kIsEngineObject<U>) {
            return detail::CheckEnginePtr<U>(L, index, true);
        } else {
            return detail::CheckPlainPtr<U>(L, index, true);
        }
    }
    static bool Is(lua_State* L, int index) {
        if constexpr (detail::kIsEngineObject<U>) {
            return detail::IsEngine<U>(L, index);
        } else {
            return detail::IsPlain<U>(L, index, true);
        }
    }
};

template <class T> struct Stack<engine::Ref<T>> {
    static int Push(lua_State* L, const engine::Ref<T>& v) { return Stack<T*>::Push(L, v.get()); }
    // A destroyed object gives an empty Ref rather than an error, because the pointer version it
    // goes through allows null.
    static engine::Ref<T> Check(lua_State* L, int index) {
        return engine::Ref<T>(Stack<T*>::Check(L, index));
    }
    static bool Is(lua_State* L, int index) { return Stack<T*>::Is(L, index); }
};

template <class T> struct Stack<std::shared_ptr<T>> {
    // The shared pointer becomes the owner for plain classes only; an engine object is pushed by
    // its address, without this pointer.
    static int Push(lua_State* L, const std::shared_ptr<T>& v) {
        if (!v) {
            lua_pushnil(L);
        } else if constexpr (detail::kIsEngineObject<T>) {
            detail::PushObject(L, v.get(), typeid(T));
        } else {
            detail::PushPlainAs<std::remove_const_t<T>>(L, const_cast<std::remove_const_t<T>*>(v.get()),
                                                        std::const_pointer_cast<std::remove_const_t<T>>(v));
        }
        return 1;
    }
    static std::shared_ptr<T> Check(lua_State* L, int index) {
        if (lua_type(L, index) == LUA_TNIL || lua_type(L, index) == LUA_TNONE) {
            return nullptr;
        }
        if constexpr (detail::kIsEngineObject<T>) {
            T* p = detail::CheckEnginePtr<T>(L, index, true);
            // The raw pointer carries no ownership, so a Ref is made from it and locked to obtain
            // a shared one.
            return p ? engine::Ref<T>(p).lock() : nullptr;
        } else {
            T* p = detail::CheckPlainPtr<T>(L, index, true);
            // Reaching this line means CheckPlainPtr found a plain box, since nil and missing
            // arguments returned earlier and other mismatches raise an error. The box can
            // therefore be used without a null test.
            Box* box = ToBox(L, index);
            if (box->owner) {
                // The aliasing constructor shares the owner's reference count but points at p,
                // which may be a base part of the owned object.
                return std::shared_ptr<T>(box->owner, p);
            }
            // Aliasing an empty pointer gives a non-null shared_ptr with a use count of 0. It
            // keeps nothing alive, so the caller must not hold it beyond the object's own
            // lifetime.
            return std::shared_ptr<T>(std::shared_ptr<void>(), p); // borrowed
        }
    }
    static bool Is(lua_State* L, int index) { return Stack<T*>::Is(L, index); }
};

// A member's own object as a shared pointer that keeps it alive (a destroyed or missing object is
// an error, as for `T&`): for getters that hand out something living inside the object.
template <class T> struct Self {
    std::shared_ptr<T> ptr;
    T* operator->() const { return ptr.get(); }
    T& operator*() const { return *ptr; }
};
template <class T> struct Stack<Self<T>> {
    static Self<T> Check(lua_State* L, int index) {
        if constexpr (detail::kIsEngineObject<T>) {
            T* p = detail::CheckEnginePtr<T>(L, index, false);
            std::shared_ptr<T> keep = engine::Ref<T>(p).lock();
            return Self<T>{keep ? keep : std::shared_ptr<T>(std::shared_ptr<void>(), p)};
        } else {
            T* p = detail::CheckPlainPtr<T>(L, index, false);
            return Self<T>{std::shared_ptr<T>(ToBox(L, index)->owner, p)}; // empty owner: borrowed
        }
    }
    static bool Is(lua_State* L, int index) { return Stack<T>::Is(L, index); }
};

// ---- scalars ------------------------------------------------------------------------------------

template <> struct Stack<bool> {
    static int Push(lua_State* L, bool v) {
        lua_pushboolean(L, v ? 1 : 0);
        return 1;
    }
    // Never fails and follows Lua truth: nil, false and a missing argument are false, while 0 and
    // the empty string are true. Is accepts real booleans only.
    static bool Check(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TBOOLEAN; }
};

namespace detail {
// Whether a script number names a value of the integer type T once its fraction is dropped (the
// conversion truncates toward zero). The bounds are powers of two, exact as doubles, so 2^63 is
// refused for a 64-bit integer rather than cast with undefined result; NaN and infinities fail.
template <class T> bool FitsInteger(lua_Number n) {
    using L = std::numeric_limits<T>;
    const lua_Number lo = static_cast<lua_Number>(L::lowest());
    const lua_Number hi = std::ldexp(1.0, L::digits); // one past the largest value
    const lua_Number t = std::trunc(n);
    return t >= lo && t < hi;
}
[[noreturn]] void IntegerRangeError(lua_State* L, int index, lua_Number n, int digits, bool isSigned);
} // namespace detail

template <class T> struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static int Push(lua_State* L, T v) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return 1;
    }
    static T Check(lua_State* L, int index) {
        // lua_tonumber gives 0 for what is not a number (numeric strings convert, as in Lua).
        const lua_Number n = lua_tonumber(L, index);
        if (n == 0 && !lua_isnumber(L, index)) {
            detail::ArgError(L, index, "number");
        }
        if (!detail::FitsInteger<T>(n)) {
            detail::IntegerRangeError(L, index, n, std::numeric_limits<T>::digits, std::is_signed_v<T>);
        }
        return static_cast<T>(n);
    }
    // Integral numbers only: Random(int, int) wins over Random(float, float) for whole numbers.
    static bool Is(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TNUMBER) {
            return false;
        }
        const lua_Number n = lua_tonumber(L, index);
        return std::floor(n) == n && detail::FitsInteger<T>(n);
    }
};

template <class T> struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static int Push(lua_State* L, T v) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return 1;
    }
    // Numeric strings convert, so "1.5" gives 1.5, while nil and other text are errors. There is
    // no range test, and Is is stricter in taking real numbers only.
    static T Check(lua_State* L, int index) {
        const lua_Number n = lua_tonumber(L, index);
        if (n == 0 && !lua_isnumber(L, index)) {
            detail::ArgError(L, index, "number");
        }
        return static_cast<T>(n);
    }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
};

template <class T> struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    static int Push(lua_State* L, T v) {
        lua_pushnumber(L, static_cast<lua_Number>(static_cast<std::underlying_type_t<T>>(v)));
        return 1;
    }
    static T Check(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TNUMBER) {
            detail::ArgError(L, index, "enumeration value");
        }
        return static_cast<T>(Stack<std::underlying_type_t<T>>::Check(L, index));
    }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
};

// Texts: nil reads as the empty text; numbers convert.
template <> struct Stack<std::string> {
    // Pushes with an explicit length, so text containing zero bytes isn't cut short.
    static int Push(lua_State* L, const std::string& v) {
        lua_pushlstring(L, v.data(), v.size());
        return 1;
    }
    static std::string Check(lua_State* L, int index) {
        const int t = lua_type(L, index);
        if (t == LUA_TNIL || t == LUA_TNONE) {
            return {};
        }
        if (t != LUA_TSTRING && t != LUA_TNUMBER) {
            detail::ArgError(L, index, "string");
        }
        size_t n = 0;
        // For a number, lua_tolstring replaces the stack slot itself with the converted string.
        // Code that needs the slot to remain a number must convert a copy, as MapStack does with
        // its keys.
        const char* s = lua_tolstring(L, index, &n);
        return std::string(s, n);
    }
    // Numbers are left out although Check converts them, so that in overload choice a number goes
    // to a numeric parameter.
    static bool Is(lua_State* L, int index) {
        const int t = lua_type(L, index);
        return t == LUA_TSTRING || t == LUA_TNIL;
    }
};

template <> struct Stack<std::string_view> {
    static int Push(lua_State* L, std::string_view v) {
        lua_pushlstring(L, v.data(), v.size());
        return 1;
    }
    // Valid while the argument stays on the stack (the call's duration).
    static std::string_view Check(lua_State* L, int index) {
        const int t = lua_type(L, index);
        if (t == LUA_TNIL || t == LUA_TNONE) {
            return {};
        }
        if (t != LUA_TSTRING && t != LUA_TNUMBER) {
            detail::ArgError(L, index, "string");
        }
        size_t n = 0;
        // A converted number stays in the slot as a string, and that slot is what keeps the viewed
        // characters alive.
        const char* s = lua_tolstring(L, index, &n);
        return std::string_view(s, n);
    }
    static bool Is(lua_State* L, int index) { return Stack<std::string>::Is(L, index); }
};

template <> struct Stack<const char*> {
    static int Push(lua_State* L, const char* v) {
        if (v) {
            lua_pushstring(L, v);
        } else {
            lua_pushnil(L);
        }
        return 1;
    }
    // Keeps nil apart from the empty text by returning null, which the other text types don't. The
    // pointer is good only while Lua still holds the string, and reading it as a C string stops at
    // the first zero byte.
    static const char* Check(lua_State* L, int index) {
        const int t = lua_type(L, index);
        if (t == LUA_TNIL || t == LUA_TNONE) {
            return nullptr;
        }
        if (t != LUA_TSTRING && t != LUA_TNUMBER) {
            detail::ArgError(L, index, "string");
        }
        return lua_tostring(L, index);
    }
    static bool Is(lua_State* L, int index) { return Stack<std::string>::Is(L, index); }
};

template <> struct Stack<Bytes> {
    static int Push(lua_State* L, const Bytes& v) {
        lua_pushlstring(L, v.data.data(), v.data.size());
        return 1;
    }
    // Goes through the text conversion, so nil gives an empty buffer and a number its digits,
    // though Is accepts strings alone.
    static Bytes Check(lua_State* L, int index) { return Bytes(Stack<std::string>::Check(L, index)); }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }
};

template <> struct Stack<LuaRef> {
    static int Push(lua_State* L, const LuaRef& v) {
        v.Push(L);
        return 1;
    }
    static LuaRef Check(lua_State* L, int index) { return LuaRef(L, index); }
    static bool Is(lua_State*, int) { return true; }
};

template <> struct Stack<VarArgs> {
    // Needs a positive index, because it counts up to the stack top. With index 2 and three
    // arguments it collects slots 2 and 3; with an index past the top the list stays empty.
    static VarArgs Check(lua_State* L, int index) {
        VarArgs out;
        const int top = lua_gettop(L);
        for (int i = index; i <= top; ++i) {
            out.values.emplace_back(L, i);
        }
        return out;
    }
    static bool Is(lua_State*, int) { return true; }
};

template <> struct Stack<MultiResult> {
    static int Push(lua_State* L, const MultiResult& v) {
        // Lua guarantees a C function only a small number of free slots, so room for a long list
        // has to be requested before pushing.
        luaL_checkstack(L, static_cast<int>(v.values.size()) + 1, "too many results");
        for (const LuaRef& r : v.values) {
            r.Push(L);
        }
        return static_cast<int>(v.values.size());
    }
};

template <> struct Stack<ObjectProbe> {
    static ObjectProbe Check(lua_State* L, int index) {
        ObjectProbe p;
        p.isNil = lua_isnoneornil(L, index);
        if (Box* box = ToBox(L, index)) {
            p.isObject = true;
            // Only engine objects can be reported as destroyed; a box of a plain class leaves this
            // false.
            p.destroyed = box->cls->engineObject && !box->handle.get();
        }
        return p;
    }
    static bool Is(lua_State*, int) { return true; }
};

// ---- value types: Lua tables with the base script's metatables ---------------------------------

namespace detail {

// Pairs a Lua key with a C++ member, so one loop can serve all the value types in both directions.
template <class T> struct FloatField {
    const char* key;
    float T::*member;
};

// A value type as a table of float fields. `S` (the Stack specialisation) gives kName, the type's
// name in errors, kKind, its metatable, and kFields, its fields in order.
template <class S, class T> struct FloatTableStack {
    // The kFields and kKind of S are used only inside member functions, which are compiled once S
    // is complete. Using them in the class body itself would fail, because S is still being
    // defined when it inherits from this. The metatable goes on last, so a __newindex in it can't
    // intercept the field writes.
    static int Push(lua_State* L, const T& v) {
        lua_createtable(L, 0, static_cast<int>(std::size(S::kFields)));
        for (const FloatField<T>& f : S::kFields) {
            SetField(L, f.key, v.*f.member);
        }
        PushValueMeta(L, S::kKind);
        return 1;
    }
    // Accepts any table, with or without the metatable: {x=1, y=2} checked as a Vec3 gives 1, 2,
    // 0. Each field is read with lua_getfield, so a metatable's __index can supply the missing
    // ones.
    static T Check(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TTABLE) {
            ArgError(L, index, S::kName);
        }
        T out;
        for (const FloatField<T>& f : S::kFields) {
            out.*f.member = FieldFloat(L, index, f.key);
        }
        return out;
    }
    // Stricter than Check: it requires the metatable, which is what tells a Vec3 from a Vec4 or a
    // plain table during overload choice.
    static bool Is(lua_State* L, int index) { return HasValueMeta(L, index, S::kKind); }
};

} // namespace detail

template <> struct Stack<engine::Vec2> : detail::FloatTableStack<Stack<engine::Vec2>, engine::Vec2> {
    using V = engine::Vec2;
    static constexpr const char* kName = "Vector2";
    static constexpr ValueKind kKind = ValueKind::Vec2;
    static constexpr detail::FloatField<V> kFields[] = {{"x", &V::x}, {"y", &V::y}};
};

template <> struct Stack<engine::Vec3> : detail::FloatTableStack<Stack<engine::Vec3>, engine::Vec3> {
    using V = engine::Vec3;
    static constexpr const char* kName = "Vector3";
    static constexpr ValueKind kKind = ValueKind::Vec3;
    static constexpr detail::FloatField<V> kFields[] = {{"x", &V::x}, {"y", &V::y}, {"z", &V::z}};
};

template <> struct Stack<engine::Vec4> : detail::FloatTableStack<Stack<engine::Vec4>, engine::Vec4> {
    using V = engine::Vec4;
    static constexpr const char* kName = "Vector4";
    static constexpr ValueKind kKind = ValueKind::Vec4;
    static constexpr detail::FloatField<V> kFields[] = {
        {"x", &V::x}, {"y", &V::y}, {"z", &V::z}, {"w", &V::w}};
};

template <> struct Stack<engine::Quat> : detail::FloatTableStack<Stack<engine::Quat>, engine::Quat> {
    using V = engine::Quat;
    static constexpr const char* kName = "Quaternion";
    static constexpr ValueKind kKind = ValueKind::Quat;
    static constexpr detail::FloatField<V> kFields[] = {
        {"x", &V::x}, {"y", &V::y}, {"z", &V::z}, {"w", &V::w}};
};

// A table without an "a" field, and with no __index to supply it, reads with alpha 0, not 1.
template <> struct Stack<engine::Color> : detail::FloatTableStack<Stack<engine::Color>, engine::Color> {
    using V = engine::Color;
    static constexpr const char* kName = "Color";
    static constexpr ValueKind kKind = ValueKind::Color;
    static constexpr detail::FloatField<V> kFields[] = {
        {"r", &V::r}, {"g", &V::g}, {"b", &V::b}, {"a", &V::a}};
};

// The size is read from "width" and "height"; a table using "w" and "h" would give a size of zero.
template <> struct Stack<engine::Rect> : detail::FloatTableStack<Stack<engine::Rect>, engine::Rect> {
    using V = engine::Rect;
    static constexpr const char* kName = "Rect";
    static constexpr ValueKind kKind = ValueKind::Rect;
    static constexpr detail::FloatField<V> kFields[] = {
        {"x", &V::x}, {"y", &V::y}, {"width", &V::width}, {"height", &V::height}};
};

// ---- containers ---------------------------------------------------------------------------------

template <class T> struct Stack<std::optional<T>> {
    static int Push(lua_State* L, const std::optional<T>& v) {
        if (!v) {
            lua_pushnil(L);
            return 1;
        }
        return Stack<T>::Push(L, *v);
    }
    // nil and a missing argument become nullopt, so the element's Check runs only on an actual
    // value and its errors still apply.
    static std::optional<T> Check(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) {
            return std::nullopt;
        }
        return Stack<T>::Check(L, index);
    }
    static bool Is(lua_State* L, int index) { return lua_isnil(L, index) || Stack<T>::Is(L, index); }
};

// ---- arrays -------------------------------------------------------------------------------------
//
// A native array (std::vector<T>) reaches the scripts as an array object indexed from 0:
// `a[i]` reads element i, `a.Length` (or `#a`) is the element count, `a[i] = v` writes element i,
// `a.Count` is `Length` too, for members that hand out a copy of a list as a vector,
// `a:ToTable()` gives a Lua sequence copy (from 1) for `ipairs`. An index that is not a whole number
// in 0 ... Length - 1 is an error naming the index and the length. Where a script passes an array,
// a Lua sequence (entries 1 ... #t) or an array object is accepted.
//
// Which array a script sees:
// - a data member bound with `ClassBuilder::Property(name, &T::member)`, and an `Array<T>` that a
//   member returns (`LiveArray(...)`), are the live array: a write reaches the owner's element;
// - any other std::vector a member returns, or that the host hands to a script function, is a new
//   array that the script owns; writing it changes that copy only;
// - assigning a whole array to a field copies the elements into the field.
// Elements are converted on each read as any value of their type: a bound class element held by
// value reads as a copy, an engine object or a shared record as that object.
// Lists keep their own class (`Count`, `list[i]`, `Add`, ...); byte buffers stay Lua strings.

// A live array: element storage shared with (and keeping alive) its owner.
template <class T> struct Array {
    std::shared_ptr<std::vector<T>> items;
    bool writable = true;
};

// An array inside an owner that the script keeps alive while it holds the array.
template <class T, class Owner> Array<T> LiveArray(std::shared_ptr<Owner> owner, std::vector<T>& items,
                                                   bool writable = true) {
    return Array<T>{std::shared_ptr<std::vector<T>>(std::move(owner), &items), writable};
}
// A class-wide array, which outlives every script.
template <class T> Array<T> LiveArray(std::vector<T>& staticItems, bool writable = true) {
    return Array<T>{std::shared_ptr<std::vector<T>>(std::shared_ptr<void>(), &staticItems), writable};
}

namespace detail {

// What the array metatable needs of one element type.
struct ArrayOps {
    const std::type_info* element;
    const char* (*elementName)(lua_State* L);
    size_t (*length)(const void* items);
    void (*read)(lua_State* L, const void* items, size_t i);                 // pushes element i
    void (*write)(lua_State* L, void* items, size_t i, int valueIndex);      // may throw
};

struct ArrayBox {
    static constexpr uint64_t kMagic = 0x766b746141727221ull;
    uint64_t magic = kMagic;
    const ArrayOps* ops = nullptr;
    void* items = nullptr; // std::vector<element>*
    std::shared_ptr<void> keep;
    bool writable = true;
};

void PushArrayBox(lua_State* L, const ArrayOps* ops, void* items, std::shared_ptr<void> keep, bool writable);
// The array object at `index`, or nullptr when the value is not one.
ArrayBox* ToArrayBox(lua_State* L, int index);

template <class T> struct ElementName {
    static const char* Get(lua_State* L) {
        if constexpr (std::is_same_v<T, bool>) {
            return "bool";
        } else if constexpr (std::is_integral_v<T>) {
            return "int";
        } else if constexpr (std::is_floating_point_v<T>) {
            return "number";
        } else if constexpr (std::is_same_v<T, std::string>) {
            return "string";
        } else if constexpr (requires { Stack<T>::kName; }) {
            return Stack<T>::kName;
        } else {
            return ClassNameOf(L, typeid(T));
        }
    }
};
template <class T> struct ElementName<T*> : ElementName<T> {};
template <class T> struct ElementName<std::shared_ptr<T>> : ElementName<T> {};
template <class T> struct ElementName<engine::Ref<T>> : ElementName<T> {};
template <> struct ElementName<LuaRef> {
    static const char* Get(lua_State*) { return "any"; }
};

template <class T> const ArrayOps* OpsFor() {
    static const ArrayOps ops{
        &typeid(T),
        &ElementName<T>::Get,
        [](const void* items) { return static_cast<const std::vector<T>*>(items)->size(); },
        [](lua_State* L, const void* items, size_t i) {
            const auto& v = *static_cast<const std::vector<T>*>(items);
            if constexpr (std::is_same_v<T, bool>) {
                Stack<bool>::Push(L, static_cast<bool>(v[i]));
            } else {
                Stack<T>::Push(L, v[i]);
            }
        },
        [](lua_State* L, void* items, size_t i, int valueIndex) {
            (*static_cast<std::vector<T>*>(items))[i] = Stack<T>::Check(L, valueIndex);
        }};
    return &ops;
}

// The elements of a Lua sequence or of any array object, converted one by one.
template <class T> std::vector<T> ArrayElements(lua_State* L, int index) {
    if (index < 0) {
        index = lua_gettop(L) + index + 1;
    }
    std::vector<T> out;
    if (ArrayBox* a = ToArrayBox(L, index)) {
        if (a->ops == OpsFor<T>()) {
            return *static_cast<const std::vector<T>*>(a->items);
        }
        const size_t n = a->ops->length(a->items);
        out.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            a->ops->read(L, a->items, i);
            out.push_back(Stack<T>::Check(L, -1));
            lua_pop(L, 1);
        }
        return out;
    }
    if (lua_type(L, index) != LUA_TTABLE) {
        ArgError(L, index, "array or table");
    }
    const size_t n = lua_objlen(L, index);
    out.reserve(n);
    for (size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, index, static_cast<int>(i));
        out.push_back(Stack<T>::Check(L, -1));
        lua_pop(L, 1);
    }
    return out;
}

template <class T> inline constexpr bool kIsVector = false;
template <class T, class A> inline constexpr bool kIsVector<std::vector<T, A>> = true;

inline bool IsArrayOrTable(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TTABLE || ToArrayBox(L, index) != nullptr;
}

} // namespace detail

template <class T> struct Stack<Array<T>> {
    static int Push(lua_State* L, const Array<T>& a) {
        if (!a.items) {
            lua_pushnil(L);
            return 1;
        }
        detail::PushArrayBox(L, detail::OpsFor<T>(), a.items.get(), a.items, a.writable);
        return 1;
    }
    // An array object of this element type is passed as itself, so the member sees and changes
    // the script's array; a Lua sequence or another array arrives as a new array.
    static Array<T> Check(lua_State* L, int index) {
        if (detail::ArrayBox* a = detail::ToArrayBox(L, index); a && a->ops == detail::OpsFor<T>()) {
            return Array<T>{std::shared_ptr<std::vector<T>>(a->keep, static_cast<std::vector<T>*>(a->items)),
                            a->writable};
        }
        return Array<T>{std::make_shared<std::vector<T>>(detail::ArrayElements<T>(L, index)), true};
    }
    static bool Is(lua_State* L, int index) { return detail::IsArrayOrTable(L, index); }
};

template <class T> struct Stack<std::vector<T>> {
    static int Push(lua_State* L, const std::vector<T>& v) {
        return Stack<Array<T>>::Push(L, Array<T>{std::make_shared<std::vector<T>>(v), true});
    }
    static int Push(lua_State* L, std::vector<T>&& v) {
        return Stack<Array<T>>::Push(L, Array<T>{std::make_shared<std::vector<T>>(std::move(v)), true});
    }
    static std::vector<T> Check(lua_State* L, int index) { return detail::ArrayElements<T>(L, index); }
    static bool Is(lua_State* L, int index) { return detail::IsArrayOrTable(L, index); }
};

template <class M> struct MapStack {
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    static int Push(lua_State* L, const M& m) {
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [k, v] : m) {
            Stack<K>::Push(L, k);
            Stack<V>::Push(L, v);
            // Key and value lie above the table, which puts it at -3, and lua_rawset pops both. A
            // key that pushes as nil is an error in Lua.
            lua_rawset(L, -3);
        }
        return 1;
    }
    static M Check(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TTABLE) {
            detail::ArgError(L, index, "table");
        }
        if (index < 0) {
            index = lua_gettop(L) + index + 1;
        }
        M out;
        lua_pushnil(L);
        // Each round starts with the key at -2 and the value at -1. Pushing the key copy moves the
        // value to -2, and popping two leaves the original key on top for the next lua_next.
        // Without the copy, reading a numeric key as text would change it in place and upset the
        // traversal.
        while (lua_next(L, index) != 0) {
            lua_pushvalue(L, -2); // keep the key intact for lua_next
            K k = Stack<K>::Check(L, -1);
            // Different Lua keys can convert to the same C++ key, as 1 and "1" do for text. The
            // one visited last wins, and Lua doesn't define the order.
            out[std::move(k)] = Stack<V>::Check(L, -2);
            lua_pop(L, 2);
        }
        return out;
    }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE; }
};
template <class K, class V> struct Stack<std::map<K, V>> : MapStack<std::map<K, V>> {};
template <class K, class V> struct Stack<std::unordered_map<K, V>> : MapStack<std::unordered_map<K, V>> {};

template <class... T> struct Stack<std::tuple<T...>> {
    static int Push(lua_State* L, const std::tuple<T...>& v) {
        // Adds up what the elements report, so a tuple of an int and a string returns 2 and an
        // empty tuple returns 0. Elements become separate Lua values, not a table.
        return std::apply([L](const T&... e) { return (0 + ... + Stack<T>::Push(L, e)); }, v);
    }
};

// Script functions as C++ callbacks (delegates). nil is an empty function. A Lua error inside the
// callback comes back as lua::Error.
template <class R, class... A> struct Stack<std::function<R(A...)>> {
    static int Push(lua_State* L, const std::function<R(A...)>& fn) {
        if (!fn) {
            lua_pushnil(L);
            return 1;
        }
        // fn is captured by value, so the Lua function keeps its own copy after the C++ original
        // is gone.
        detail::PushStdFunction(L, [fn](lua_State* S) -> int {
            auto call = [&]<size_t... I>(std::index_sequence<I...>)->int {
                if constexpr (std::is_void_v<R>) {
                    fn(Stack<std::remove_cvref_t<A>>::Check(S, static_cast<int>(I) + 1)...);
                    return 0;
                } else {
                    return Stack<std::remove_cvref_t<R>>::Push(
                        S, fn(Stack<std::remove_cvref_t<A>>::Check(S, static_cast<int>(I) + 1)...));
                }
            };
            return call(std::index_sequence_for<A...>{});
        });
        return 1;
    }
    static std::function<R(A...)> Check(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) {
            return {};
        }
        if (lua_type(L, index) != LUA_TFUNCTION) {
            detail::ArgError(L, index, "function");
        }
        // Copies of the std::function share this one reference to the Lua function, which lasts
        // until the last copy is destroyed.
        auto ref = std::make_shared<LuaRef>(L, index);
        return [ref](A... args) -> R {
            std::vector<LuaRef> results = ref->Call(args...);
            if constexpr (!std::is_void_v<R>) {
                // A script that returns nothing yields a default R, so R must be
                // default-constructible. Results after the first are ignored.
                if (results.empty()) {
                    return R{};
                }
                return results.front().template As<R>();
            }
        };
    }
    static bool Is(lua_State* L, int index) {
        return lua_isnil(L, index) || lua_type(L, index) == LUA_TFUNCTION;
    }
};

} // namespace lua

#include "lua/LuaRefCall.h"
