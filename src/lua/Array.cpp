// The array object of the scripts (see Stack.h, "arrays"): one metatable for every element type,
// the element type's conversions reached through the box's ArrayOps.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "lua/LuaApi.h"
#include "lua/Stack.h"

namespace lua::detail {

namespace {

// Gives scripts zero-based array userdata over storage that stays in C++. PushArrayBox wraps a raw
// items pointer, an owner that keeps it alive and the ArrayOps of the element type, and ties the
// box to one shared metatable. The metamethods get the box back through ToArrayBox, check the
// index, then let the ops convert the element. C++ exceptions are caught and turned into text,
// which RaiseAtCaller raises as a script error.
constexpr const char* kArrayMeta = "vkta.array";

std::string NumberText(lua_Number n) {
    char buf[64];
    // Below 2^53 whole doubles are exact and fit a long long, so 3 prints as "3". The rest, such
    // as 2.5, infinity or NaN, takes the %.17g branch.
    if (std::isfinite(n) && std::floor(n) == n && std::fabs(n) < 9.007199254740992e15) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n));
    } else {
        std::snprintf(buf, sizeof buf, "%.17g", n);
    }
    return buf;
}

std::string ArrayName(lua_State* L, const ArrayBox* a) {
    return std::string(a->ops->elementName(L)) + "[]";
}

// The element index at `index` of the stack, or an error text naming the index and the length.
bool CheckIndex(lua_State* L, const ArrayBox* a, int index, size_t& out, std::string& err) {
    const size_t length = a->ops->length(a->items);
    const lua_Number n = lua_tonumber(L, index);
    // Must come before the range test: NaN compares false with both bounds and would reach the
    // cast to size_t.
    if (!std::isfinite(n) || std::floor(n) != n) {
        err = "array index " + NumberText(n) + " is not a whole number (Length " + std::to_string(length) + ")";
        return false;
    }
    // With Length 3, indexes 0 to 2 pass while -1 and 3 fail; an empty array accepts none.
    if (n < 0 || n >= static_cast<lua_Number>(length)) {
        err = "array index " + NumberText(n) + " is out of range (Length " + std::to_string(length) + ")";
        return false;
    }
    out = static_cast<size_t>(n);
    return true;
}

// Raises `err` as a script error at the caller's line. Nothing with a destructor may be alive in
// the calling frame: lua_error does not return.
int RaiseAtCaller(lua_State* L, std::string& err) {
    // Level 1 is the function that called the metamethod. Its position is pushed first so that the
    // concat puts it before the message.
    luaL_where(L, 1);
    lua_pushlstring(L, err.data(), err.size());
    // Lua has its own copy of the text by now, so the buffer is given up before the jump skips the
    // caller's destructor.
    err.clear();
    err.shrink_to_fit();
    lua_concat(L, 2);
    return lua_error(L);
}

int ArrayToTable(lua_State* L) {
    ArrayBox* a = ToArrayBox(L, 1);
    if (!a) {
        return luaL_error(L, "ToTable: an array is expected");
    }
    const size_t n = a->ops->length(a->items);
    lua_createtable(L, static_cast<int>(n), 0);
    std::string err;
    try {
        for (size_t i = 0; i < n; ++i) {
            a->ops->read(L, a->items, i);
            // Shifts to Lua's one-based tables: elements 0, 1, 2 land at keys 1, 2, 3. It pops the
            // value that read pushed.
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return 1;
    } catch (const std::exception& e) {
        err = e.what();
    }
    // Raised outside the catch block, so the exception object is already destroyed when lua_error
    // jumps.
    return RaiseAtCaller(L, err);
}

int ArrayIndex(lua_State* L) {
    ArrayBox* a = ToArrayBox(L, 1);
    std::string err;
    // Tests the actual type, so the string "1" is no index; it is treated as a member name and
    // reads as nil.
    if (lua_type(L, 2) == LUA_TNUMBER) {
        size_t i = 0;
        if (!CheckIndex(L, a, 2, i, err)) {
            return RaiseAtCaller(L, err);
        }
        try {
            a->ops->read(L, a->items, i);
            return 1;
        } catch (const std::exception& e) {
            err = ArrayName(L, a) + ": " + e.what();
        }
        return RaiseAtCaller(L, err);
    }
    if (lua_type(L, 2) == LUA_TSTRING) {
        const char* k = lua_tostring(L, 2);
        // `Count` too: a member that hands out a list as a copy gives an array.
        if (std::strcmp(k, "Length") == 0 || std::strcmp(k, "Count") == 0) {
            lua_pushnumber(L, static_cast<lua_Number>(a->ops->length(a->items)));
            return 1;
        }
        if (std::strcmp(k, "ToTable") == 0) {
            // Hands out the function unbound; a:ToTable() supplies the array as its first
            // argument.
            lua_pushcfunction(L, ArrayToTable);
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

int ArrayNewIndex(lua_State* L) {
    ArrayBox* a = ToArrayBox(L, 1);
    std::string err;
    if (lua_type(L, 2) != LUA_TNUMBER) {
        err = "'" + std::string(luaL_typename(L, 2)) + "' key: an array is indexed by number";
        if (lua_type(L, 2) == LUA_TSTRING) {
            err = "'" + std::string(lua_tostring(L, 2)) + "' of an array cannot be set";
        }
        return RaiseAtCaller(L, err);
    }
    size_t i = 0;
    if (!CheckIndex(L, a, 2, i, err)) {
        return RaiseAtCaller(L, err);
    }
    // Checked after the index, so a bad index on a read-only array reports the index.
    if (!a->writable) {
        err = ArrayName(L, a) + " is read-only";
        return RaiseAtCaller(L, err);
    }
    try {
        // Stack slot 3 holds the assigned value; a conversion that throws is reported with the
        // element's index.
        a->ops->write(L, a->items, i, 3);
        return 0;
    } catch (const std::exception& e) {
        err = ArrayName(L, a) + " element " + std::to_string(i) + ": " + e.what();
    }
    return RaiseAtCaller(L, err);
}

int ArrayLen(lua_State* L) {
    ArrayBox* a = ToArrayBox(L, 1);
    lua_pushnumber(L, static_cast<lua_Number>(a->ops->length(a->items)));
    return 1;
}

int ArrayEq(lua_State* L) {
    ArrayBox* a = ToArrayBox(L, 1);
    ArrayBox* b = ToArrayBox(L, 2);
    // Compares storage, not contents: two boxes over the same items are equal, two arrays with
    // equal elements are not.
    lua_pushboolean(L, a && b && a->items == b->items);
    return 1;
}

int ArrayToString(lua_State* L) {
    ArrayBox* a = ToArrayBox(L, 1);
    const std::string s = ArrayName(L, a) + " (Length " + std::to_string(a->ops->length(a->items)) + ")";
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

int ArrayGc(lua_State* L) {
    if (ArrayBox* a = ToArrayBox(L, 1)) {
        // Lua frees the userdata memory itself, so only the destructor runs, which drops the
        // shared owner.
        a->~ArrayBox();
        a->magic = 0;
    }
    return 0;
}

} // namespace

ArrayBox* ToArrayBox(lua_State* L, int index) {
    // The size is compared before the magic is read, since a smaller userdata of another kind may
    // not hold that field.
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(ArrayBox)) {
        return nullptr;
    }
    auto* a = static_cast<ArrayBox*>(lua_touserdata(L, index));
    return a->magic == ArrayBox::kMagic ? a : nullptr;
}

void PushArrayBox(lua_State* L, const ArrayOps* ops, void* items, std::shared_ptr<void> keep, bool writable) {
    void* mem = lua_newuserdata(L, sizeof(ArrayBox));
    auto* a = new (mem) ArrayBox();
    a->ops = ops;
    a->items = items;
    a->keep = std::move(keep);
    a->writable = writable;
    // Non-zero only the first time in a Lua state; later calls just push the existing metatable.
    if (luaL_newmetatable(L, kArrayMeta)) {
        const luaL_Reg fns[] = {{"__index", ArrayIndex},       {"__newindex", ArrayNewIndex},
                                {"__len", ArrayLen},           {"__eq", ArrayEq},
                                {"__tostring", ArrayToString}, {"__gc", ArrayGc},
                                {nullptr, nullptr}};
        luaL_register(L, nullptr, fns);
        lua_pushstring(L, "System.Array");
        lua_setfield(L, -2, "__name");
    }
    // Attached once the box is fully built, so the collector's __gc cannot meet raw memory.
    lua_setmetatable(L, -2);
}

std::string ArrayTypeName(lua_State* L, int index) {
    if (ArrayBox* a = ToArrayBox(L, index)) {
        return ArrayName(L, a);
    }
    return {};
}

} // namespace lua::detail
