/*
 * Runs Lua functions as engine tasks that advance frame by frame on a host behaviour. Register
 * installs the script functions and keeps a task table in the Lua registry, which has to exist
 * before a script can start a task. Start wraps a function in a Lua thread and hands Run to the
 * host; Run resumes that thread, reads what it yielded and awaits the matching delay. Start, Stop
 * and Run share one record per thread, found by its lua_State pointer.
 */
#include "lua/ScriptTasks.h"

#include <memory>
#include <new>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "lua/LuaApi.h"
#include "lua/Stack.h"
#include "lua/State.h"

namespace lua {

namespace {

constexpr const char* kTasksKey = "vkta.tasks";

// Held by the task table and by Run's own parameter, so erasing the table entry does not free a
// record that Run still uses.
struct TaskRecord {
    LuaRef thread; // anchors the coroutine
    lua_State* co = nullptr;
    int nargs = 0;
    bool stopped = false;
    bool finished = false;
    bool handed = false; // StartTask returned: the handle tells whether it still runs
    engine::TaskHandle handle;
};

struct TaskTable {
    engine::Ref<engine::Behaviour> host;
    std::unordered_map<const void*, std::shared_ptr<TaskRecord>> tasks;
};

// Null until Register has run. The pointer outlives the pop because the registry entry anchors the
// userdata.
TaskTable* Table(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kTasksKey);
    auto* t = static_cast<TaskTable*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return t;
}

int TableGc(lua_State* L) {
    auto* t = static_cast<TaskTable*>(lua_touserdata(L, 1));
    for (auto& [key, rec] : t->tasks) {
        rec->stopped = true;
        rec->handle.Stop();
    }
    // The table was built by placement new and Lua frees only the raw memory, so its destructor is
    // called by hand.
    t->~TaskTable();
    return 0;
}

void LogTaskError(lua_State* co, const std::shared_ptr<TaskRecord>& rec) {
    std::string msg = lua_isstring(co, -1) ? lua_tostring(co, -1) : "(error object is not a string)";
    lua_State* L = rec->thread.state();
    if (L) {
        // The coroutine's own stack, as debug.traceback(co, msg) gives it.
        lua_getglobal(L, "debug");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "traceback");
            rec->thread.Push(L);
            lua_pushstring(L, msg.c_str());
            if (lua_pcall(L, 2, 1, 0) == 0 && lua_isstring(L, -1)) {
                msg = lua_tostring(L, -1);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    engine::Log::Error("coroutine error: " + msg);
}

engine::Task Run(std::shared_ptr<TaskRecord> rec) {
    int nargs = rec->nargs;
    while (!rec->stopped && rec->thread.valid()) {
        lua_State* co = rec->co;
        int status = 0;
        {
            const detail::CallScope scope;
            status = lua_resume(co, nargs);
        }
        // Only the first resume delivers the arguments of Start; later ones pass nothing, so a
        // yield returns no values.
        nargs = 0;
        // The script may have stopped its own task during the resume, so this is tested before its
        // yield is honoured.
        if (rec->stopped || !rec->thread.valid()) {
            break;
        }
        if (status == LUA_YIELD) {
            // A yield carries a kind and an amount, such as "wait", 2. A bare coroutine.yield()
            // counts as a step of one frame.
            const int n = lua_gettop(co);
            const std::string kind =
                (n >= 1 && lua_type(co, 1) == LUA_TSTRING) ? lua_tostring(co, 1) : "step";
            const double amount = n >= 2 ? lua_tonumber(co, 2) : 0.0;
            lua_settop(co, 0);
            if (kind == "wait") {
                co_await engine::WaitSeconds(static_cast<float>(amount));
            } else {
                // An amount of 2.7 gives 2 frames; 0 or a negative one still gives 1, so a step
                // always gives up the current frame.
                const int frames = amount > 1 ? static_cast<int>(amount) : 1;
                for (int i = 0; i < frames; ++i) {
                    co_await engine::NextFrame{};
                }
            }
            continue;
        }
        if (status != 0) {
            LogTaskError(co, rec);
        }
        break;
    }
    rec->finished = true;
    if (lua_State* L = rec->thread.state()) {
        if (TaskTable* t = Table(L)) {
            t->tasks.erase(rec->co);
        }
    }
    rec->thread.Release();
}

int Start(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    TaskTable* t = Table(L);
    engine::Behaviour* host = t ? t->host.get() : nullptr;
    if (!host) {
        return luaL_error(L, "coroutine.start: the task host is gone");
    }
    // Tasks ended by their host (destroyed, deactivated) leave their records behind.
    for (auto it = t->tasks.begin(); it != t->tasks.end();) {
        // The first step runs inside StartTask, before the handle is assigned. Without the handed
        // test, a nested start would take that outer task for an ended one and erase it.
        if (it->second->handed && !it->second->handle.running()) {
            it = t->tasks.erase(it);
        } else {
            ++it;
        }
    }
    // For start(f, 10, 20) nargs is 2 and the new thread lands in slot 4. Copies of f, 10 and 20
    // move to the new stack, leaving the thread on top as the result.
    const int nargs = lua_gettop(L) - 1;
    lua_State* co = lua_newthread(L);
    auto rec = std::make_shared<TaskRecord>();
    rec->thread = LuaRef(L, -1);
    rec->co = co;
    rec->nargs = nargs;
    lua_pushvalue(L, 1);
    lua_xmove(L, co, 1);
    for (int i = 2; i <= nargs + 1; ++i) {
        lua_pushvalue(L, i);
    }
    lua_xmove(L, co, nargs);
    // Entered before StartTask because the first step may already finish the task, and Run then
    // erases this entry.
    t->tasks[co] = rec;
    {
        std::string err;
        try {
            rec->handle = host->StartTask(Run(rec), "lua coroutine");
            rec->handed = true;
        } catch (const std::exception& e) {
            err = e.what();
        }
        if (!err.empty()) {
            lua_pushstring(L, err.c_str());
            return lua_error(L);
        }
    }
    return 1; // the thread
}

int Stop(lua_State* L) {
    if (lua_type(L, 1) != LUA_TTHREAD) {
        return 0;
    }
    lua_State* co = lua_tothread(L, 1);
    TaskTable* t = Table(L);
    if (!t) {
        return 0;
    }
    auto it = t->tasks.find(co);
    if (it == t->tasks.end()) {
        return 0;
    }
    std::shared_ptr<TaskRecord> rec = it->second;
    rec->stopped = true;
    t->tasks.erase(it);
    // Run is still inside lua_resume when a task stops itself, so the flag alone ends it.
    if (co != L) {
        rec->handle.Stop(); // a task stopping itself ends when it next yields
    }
    return 0;
}

const char* kYields = R"lua(
local yield = coroutine.yield
function coroutine.wait(t) return yield("wait", t or 0) end
function coroutine.step(n) return yield("step", n or 1) end
)lua";

} // namespace

void ScriptTasks::Register(State& state, engine::Behaviour* host) {
    lua_State* L = state.L();
    if (!L) {
        throw Error("the Lua state is closed");
    }
    // A repeated call only swaps the host for later starts; existing records stay.
    if (TaskTable* t = Table(L)) {
        t->host = engine::Ref<engine::Behaviour>(host);
    } else {
        void* mem = lua_newuserdata(L, sizeof(TaskTable));
        auto* table = new (mem) TaskTable();
        table->host = engine::Ref<engine::Behaviour>(host);
        lua_newtable(L);
        lua_pushcfunction(L, TableGc);
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        lua_setfield(L, LUA_REGISTRYINDEX, kTasksKey);
    }
    lua_getglobal(L, "coroutine");
    lua_pushcfunction(L, Start);
    lua_setfield(L, -2, "start");
    lua_pushcfunction(L, Stop);
    lua_setfield(L, -2, "stop");
    lua_pop(L, 1);
    state.DoString(kYields, "coroutine");
}

int ScriptTasks::RunningCount(State& state) {
    lua_State* L = state.L();
    TaskTable* t = L ? Table(L) : nullptr;
    return t ? static_cast<int>(t->tasks.size()) : 0;
}

} // namespace lua
