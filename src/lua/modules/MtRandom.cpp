// mt_random: an MT19937 generator per state.
//   mt_random.seed(n)
//   mt_random.random()        float in [0, 1)
//   mt_random.random(m)       integer in [1, m]
//   mt_random.random(m, n)    integer in [m, n]
//   mt_random.float(a, b)     float in [a, b)
#include <cmath>
#include <cstdint>
#include <new>
#include <random>

#include "lua/NativeModules.h"

namespace {

// One engine sits in a Lua userdata that the module's closures share as upvalue 1, so seeding it
// changes what the other two functions return next. Calls fetch it here, then reseed it or draw
// from it. The lookup works only inside closures built by the open function, which constructs the
// engine before creating them.
std::mt19937& Gen(lua_State* L) {
    return *static_cast<std::mt19937*>(lua_touserdata(L, lua_upvalueindex(1)));
}

double Unit(std::mt19937& g) {
    // 53 random bits: the full precision of a double in [0, 1).
    const uint64_t a = g() >> 5, b = g() >> 6;
    // a holds 27 bits and b 26, so the sum stays below 2^53 and the result below 1; a = 2^26 with
    // b = 0 gives 0.5.
    return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) * (1.0 / 9007199254740992.0);
}

int Seed(lua_State* L) {
    const lua_Number n = luaL_checknumber(L, 1);
    // Keeps the low 32 bits of the truncated number: -1 seeds with 4294967295.
    Gen(L).seed(static_cast<uint32_t>(static_cast<int64_t>(n)));
    return 0;
}

int IntegerIn(lua_State* L, lua_Number lo, lua_Number hi) {
    // Written as a negation so that NaN, which fails the comparison, is rejected too.
    if (!(lo <= hi)) {
        return luaL_error(L, "interval is empty");
    }
    const int64_t a = static_cast<int64_t>(std::floor(lo));
    const int64_t b = static_cast<int64_t>(std::floor(hi));
    std::uniform_int_distribution<int64_t> d(a, b);
    lua_pushnumber(L, static_cast<lua_Number>(d(Gen(L))));
    return 1;
}

int Random(lua_State* L) {
    switch (lua_gettop(L)) {
    case 0:
        lua_pushnumber(L, Unit(Gen(L)));
        return 1;
    case 1:
        return IntegerIn(L, 1, luaL_checknumber(L, 1));
    default:
        return IntegerIn(L, luaL_checknumber(L, 1), luaL_checknumber(L, 2));
    }
}

int Float(lua_State* L) {
    const lua_Number a = luaL_optnumber(L, 1, 0.0);
    const lua_Number b = luaL_optnumber(L, 2, 1.0);
    lua_pushnumber(L, a + (b - a) * Unit(Gen(L)));
    return 1;
}

// Lua owns the memory, so only the destructor runs here.
int GenGc(lua_State* L) {
    static_cast<std::mt19937*>(lua_touserdata(L, 1))->~mersenne_twister_engine();
    return 0;
}

} // namespace

extern "C" int luaopen_mt_random(lua_State* L) {
    lua_newtable(L);
    void* mem = lua_newuserdata(L, sizeof(std::mt19937));
    new (mem) std::mt19937(5489u);
    lua_newtable(L);
    lua_pushcfunction(L, GenGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    const luaL_Reg fns[] = {{"seed", Seed}, {"random", Random}, {"float", Float}};
    for (const luaL_Reg& r : fns) {
        lua_pushvalue(L, -1);
        lua_pushcclosure(L, r.func, 1);
        lua_setfield(L, -3, r.name);
    }
    // Drops the userdata and leaves the module table on top; the closures keep the engine alive.
    lua_pop(L, 1);
    return 1;
}
