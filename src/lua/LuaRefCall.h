#pragma once
// The template members of LuaRef (they need every Stack conversion).
#include "lua/LuaRef.h"

namespace lua {

namespace detail {
// Held around every call from native code into a state, results included: a state closed inside
// the call is closed once the outermost call has returned.
struct CallScope {
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};
// Calls the function below `nargs` arguments on top of L with the traceback handler; leaves the
// results on the stack and returns their count. Throws lua::Error (message and traceback).
int ProtectedCall(lua_State* L, int nargs);
// Collects the `n` values on top of L into references and pops them.
std::vector<LuaRef> PopResults(lua_State* L, int n);
lua_State* CheckedState(const LuaRef& ref); // throws when the state is closed
} // namespace detail

template <class... A> std::vector<LuaRef> LuaRef::Call(const A&... args) const {
    lua_State* L = detail::CheckedState(*this);
    const detail::CallScope scope;
    luaL_checkstack(L, static_cast<int>(sizeof...(A)) + 2, "too many arguments");
    Push(L);
    const int nargs = (0 + ... + Stack<std::remove_cvref_t<A>>::Push(L, args));
    const int n = detail::ProtectedCall(L, nargs);
    return detail::PopResults(L, n);
}

template <class... A> std::vector<LuaRef> LuaRef::CallOnce(const A&... args) {
    struct ReleaseAfter {
        LuaRef* self;
        ~ReleaseAfter() { self->Release(); }
    } guard{this};
    return Call(args...);
}

template <class V> void LuaRef::Set(const std::string& key, const V& value) const {
    lua_State* L = detail::CheckedState(*this);
    Push(L);
    Stack<std::remove_cvref_t<V>>::Push(L, value);
    lua_setfield(L, -2, key.c_str());
    lua_pop(L, 1);
}

template <class T> T LuaRef::As() const {
    lua_State* L = detail::CheckedState(*this);
    Push(L);
    struct PopAfter {
        lua_State* L;
        ~PopAfter() { lua_pop(L, 1); }
    } guard{L};
    return Stack<std::remove_cvref_t<T>>::Check(L, lua_gettop(L));
}

} // namespace lua
