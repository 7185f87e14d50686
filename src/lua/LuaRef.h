#pragma once
// A reference to a script value (usually a function or a table) that C++ keeps across calls.
// It is released explicitly (Release) or when the last copy goes; every use and release first
// checks that its state is still open, so a reference that outlives its state is inert.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

struct lua_State;

namespace lua {

struct StateCore;
class LuaRef;

// A value handed to a script function from code that does not include the Lua headers.
struct Arg;

class LuaRef {
public:
    LuaRef() = default;
    // References the value at `index` of L (any thread of the state). nil gives an empty reference.
    LuaRef(lua_State* L, int index);
    LuaRef(const LuaRef& other);
    LuaRef(LuaRef&& other) noexcept;
    LuaRef& operator=(const LuaRef& other);
    LuaRef& operator=(LuaRef&& other) noexcept;
    ~LuaRef();

    // The global `name`; a dotted name ("Game.OnInitOK") looks in the global table "Game".
    static LuaRef Global(lua_State* L, const std::string& name);

    // The state is open and the reference holds a value.
    bool valid() const;
    explicit operator bool() const { return valid(); }
    // The state this reference belongs to is still open (an empty reference has none).
    bool stateAlive() const;
    int type() const; // LUA_T*; LUA_TNIL when not valid
    bool isFunction() const;
    bool isTable() const;
    // The main thread of the state, or nullptr once it is closed.
    lua_State* state() const;

    // Pushes the value (nil when not valid) onto L, which must belong to the same state.
    void Push(lua_State* L) const;
    void Release();

    // Calls a function with the arguments converted to Lua; returns every result. Throws
    // lua::Error with the traceback on a script error, or when the state is closed.
    template <class... A> std::vector<LuaRef> Call(const A&... args) const;
    // The same, and releases this reference afterwards (also when the call fails).
    template <class... A> std::vector<LuaRef> CallOnce(const A&... args);
    // Field access on a table (or anything with __index).
    LuaRef Get(const std::string& key) const;
    template <class V> void Set(const std::string& key, const V& value) const;
    // The value converted as a bound parameter of type T would be; throws on mismatch.
    template <class T> T As() const;

    // Lua-free forms of Call and Set (the argument kinds of Arg).
    std::vector<LuaRef> Invoke(const std::vector<Arg>& args) const;
    std::vector<LuaRef> InvokeOnce(const std::vector<Arg>& args);
    void SetField(const std::string& key, const Arg& value) const;
    // A new empty table in the same state.
    LuaRef NewTable() const;

    double ToNumber() const;
    std::string ToString() const; // strings and numbers; empty otherwise
    bool ToBool() const;          // Lua truth

    // Raw identity for tests and maps.
    int id() const { return ref_; }

private:
    friend struct RefAccess;
    std::weak_ptr<StateCore> core_;
    int ref_ = -2; // LUA_NOREF
};

struct Arg {
    enum class Kind { Nil, Bool, Number, String, Object, Ref };
    Kind kind = Kind::Nil;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    engine::Object* object = nullptr;
    const std::type_info* objectType = nullptr;
    LuaRef ref;

    Arg() = default;
    Arg(std::nullptr_t) {}
    Arg(bool b) : kind(Kind::Bool), boolean(b) {}
    template <class N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) Arg(N n)
        : kind(Kind::Number), number(static_cast<double>(n)) {}
    Arg(const char* s) : kind(s ? Kind::String : Kind::Nil), text(s ? s : "") {}
    Arg(std::string s) : kind(Kind::String), text(std::move(s)) {}
    Arg(LuaRef r) : kind(Kind::Ref), ref(std::move(r)) {}
    template <class T>
    requires std::is_base_of_v<engine::Object, T> Arg(T* o)
        : kind(o ? Kind::Object : Kind::Nil), object(o), objectType(&typeid(T)) {}
};

} // namespace lua
