/*
 * Opens and runs a Lua state for the host, sends script loading through FileFinder, and hands Lua
 * values to C++ as LuaRef objects that each own a registry slot. The State holds a shared
 * StateCore and references keep weak pointers to it, so Close turns them inert by clearing the
 * core's Lua pointer. Host calls put a function and its arguments on the stack, run them through
 * ProtectedCall, which turns Lua errors into Error exceptions, and collect the results with
 * PopResults. A CallScope around each such call counts nesting per thread, and a close requested
 * inside one waits until the count returns to zero.
 */
#include "lua/State.h"

#include <cstring>

#include "engine/core/Log.h"
#include "lua/FileFinder.h"
#include "lua/NativeModules.h"
#include "lua/Registry.h"
#include "lua/Stack.h"

namespace lua {

namespace {

// Registry slot with a light userdata pointing to the State. A deferred close sets it to nil, so
// State::From then returns null.
constexpr const char* kStateKey = "vkta.state";
constexpr const char* kTracebackKey = "vkta.traceback";

// A state closed while native code is inside a script call (a script that destroys the object
// holding its own host) keeps its Lua stack and bindings until the outermost call on this thread has
// returned: the running call still stands on them. Per thread, as the states are.
struct PendingClose {
    lua_State* L;
    std::unique_ptr<Registry> registry;
};
// Number of CallScope objects alive on this thread; Close may call lua_close directly only while
// it is zero.
thread_local int t_callDepth = 0;
thread_local std::vector<PendingClose> t_pendingCloses;

std::string Replace(std::string text, char from, char to) {
    for (char& c : text) {
        if (c == from) {
            c = to;
        }
    }
    return text;
}

// Message handler of every protected call: the message with debug.traceback appended. The
// traceback function is taken when the state opens, so scripts replacing `debug` do not hide it.
int Traceback(lua_State* L) {
    // Numbers also pass lua_isstring, so only the other types are converted. The conversion is
    // needed because debug.traceback hands back a non-string message unchanged, without a trace.
    if (!lua_isstring(L, 1)) {
        if (lua_isnoneornil(L, 1)) {
            lua_pushstring(L, "(error object is nil)");
        } else if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            // converted by its own __tostring
        } else {
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
        // Moves the text into slot 1, where both the early return and the traceback call below
        // expect the message.
        lua_replace(L, 1);
    }
    lua_getfield(L, LUA_REGISTRYINDEX, kTracebackKey);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    lua_pushvalue(L, 1);
    // Level 1 would be this handler itself; level 2 starts the trace at the function that was
    // running when the error was raised.
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

// package.loaders[2]: modules found through the finder ("." becomes "/").
int FinderLoader(lua_State* L) {
    const std::string module = luaL_checkstring(L, 1);
    const std::string name = Replace(module, '.', '/');
    std::optional<std::string> bytes;
    {
        // A C++ exception must not travel through Lua's frames, so its text is kept and raised as
        // a Lua error once the catch block has been left.
        std::string err;
        try {
            bytes = FileFinder::Current().ReadFile(name);
        } catch (const std::exception& e) {
            err = e.what();
        }
        if (!err.empty()) {
            lua_pushlstring(L, err.data(), err.size());
            return lua_error(L);
        }
    }
    if (!bytes) {
        // A string result tells require to go on searching; it adds the text to its final "module
        // not found" message.
        lua_pushfstring(L, "\n\tno file '%s' through the script finder", name.c_str());
        return 1;
    }
    // The "@" marks the chunk name as a file name, so module "ui.menu" appears in error messages
    // as ui/menu followed by the line number.
    const std::string chunkName = "@" + name;
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName.c_str()) != 0) {
        // Frees the script text first, because luaL_error does not return here. Raising, unlike
        // returning a string, ends require's search: a module that exists but does not compile is
        // an error, not a miss.
        bytes.reset();
        return luaL_error(L, "error loading module '%s':\n\t%s", module.c_str(), lua_tostring(L, -1));
    }
    return 1;
}

// Script output goes to the engine's log.
std::string JoinArgs(lua_State* L) {
    std::string out;
    // Counted before tostring is pushed, so the function is not taken for an argument. The
    // arguments 1, nil, "a" give "1", "nil" and "a" joined by tabs.
    const int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (i > 1) {
            out += '\t';
        }
        // The explicit length keeps embedded zero bytes; a tostring result that is no string
        // contributes nothing.
        out.append(s ? s : "", s ? len : 0);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}
int Print(lua_State* L) {
    engine::Log::Info(JoinArgs(L));
    return 0;
}
int LogWarning(lua_State* L) {
    engine::Log::Warning(JoinArgs(L));
    return 0;
}
int LogError(lua_State* L) {
    engine::Log::Error(JoinArgs(L));
    return 0;
}

int Preload(lua_State* L, lua_CFunction opener) {
    // Leaves the opener exactly one stack slot, the module name that require passes to a loader.
    lua_settop(L, 1);
    return opener(L);
}
int PreloadSocketCore(lua_State* L) {
    return Preload(L, luaopen_socket_core);
}
int PreloadMimeCore(lua_State* L) {
    return Preload(L, luaopen_mime_core);
}
int PreloadSslCore(lua_State* L) {
    return Preload(L, luaopen_ssl_core);
}
int PreloadSslContext(lua_State* L) {
    return Preload(L, luaopen_ssl_context);
}
int PreloadSslX509(lua_State* L) {
    return Preload(L, luaopen_ssl_x509);
}
int PreloadSslConfig(lua_State* L) {
    return Preload(L, luaopen_ssl_config);
}

} // namespace

// ---- references ---------------------------------------------------------------------------------

struct RefAccess {
    static std::shared_ptr<StateCore> Lock(const LuaRef& r) { return r.core_.lock(); }
    static int Ref(const LuaRef& r) { return r.ref_; }
};

namespace {
std::shared_ptr<StateCore> CoreFor(lua_State* L) {
    // This check has to come before the core pointer is read. A deferred close clears the State
    // entry but leaves "vkta.core" in the registry, where it may point to a core that has already
    // been destroyed.
    State* s = State::From(L);
    if (!s || !s->open()) {
        return nullptr;
    }
    lua_getfield(L, LUA_REGISTRYINDEX, "vkta.core");
    auto* core = static_cast<StateCore*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    // The registry holds a plain pointer that owns nothing; shared_from_this joins the ownership
    // held by the State.
    return core ? core->shared_from_this() : nullptr;
}
} // namespace

LuaRef::LuaRef(lua_State* L, int index) {
    // Nil gets no slot, so a nil value and an empty reference are the same thing and a stored ref_
    // is never LUA_REFNIL. The stack is left as it was found.
    if (lua_isnoneornil(L, index)) {
        return;
    }
    auto core = CoreFor(L);
    if (!core) {
        return;
    }
    lua_pushvalue(L, index);
    ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    core_ = core;
    ++core->liveRefs;
}

// A copy takes its own registry slot for the same Lua value, so each reference can release its
// slot independently. Copying an empty reference, or one whose state is closed, gives one that is
// not valid().
LuaRef::LuaRef(const LuaRef& other) {
    if (auto core = other.core_.lock(); core && core->L && other.ref_ >= 0) {
        lua_rawgeti(core->L, LUA_REGISTRYINDEX, other.ref_);
        ref_ = luaL_ref(core->L, LUA_REGISTRYINDEX);
        core_ = core;
        ++core->liveRefs;
    }
}

LuaRef::LuaRef(LuaRef&& other) noexcept : core_(std::move(other.core_)), ref_(other.ref_) {
    // The slot now belongs to the new object; without this reset both destructors would unref it.
    // liveRefs stays the same because the slot only changes hands.
    other.ref_ = LUA_NOREF;
    other.core_.reset();
}

LuaRef& LuaRef::operator=(const LuaRef& other) {
    if (this != &other) {
        LuaRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
    if (this != &other) {
        Release();
        core_ = std::move(other.core_);
        ref_ = other.ref_;
        other.ref_ = LUA_NOREF;
        other.core_.reset();
    }
    return *this;
}

LuaRef::~LuaRef() {
    Release();
}

void LuaRef::Release() {
    if (ref_ >= 0) {
        // A reference whose state is gone has nothing left to release.
        if (auto core = core_.lock(); core && core->L) {
            luaL_unref(core->L, LUA_REGISTRYINDEX, ref_);
            --core->liveRefs;
        }
    }
    // Done even when the state is gone, so a second Release finds a negative ref_ and does
    // nothing.
    ref_ = LUA_NOREF;
    core_.reset();
}

bool LuaRef::stateAlive() const {
    auto core = core_.lock();
    return core && core->L;
}

bool LuaRef::valid() const {
    return ref_ >= 0 && stateAlive();
}

lua_State* LuaRef::state() const {
    auto core = core_.lock();
    return core ? core->L : nullptr;
}

// Pushes exactly one value in every case, nil for an empty or dead reference, so callers can pop
// one without checking. L must belong to the state the reference was made in, since slot numbers
// mean nothing in another registry.
void LuaRef::Push(lua_State* L) const {
    if (ref_ >= 0 && stateAlive()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    } else {
        lua_pushnil(L);
    }
}

int LuaRef::type() const {
    lua_State* L = state();
    if (!L || ref_ < 0) {
        return LUA_TNIL;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    const int t = lua_type(L, -1);
    lua_pop(L, 1);
    return t;
}

bool LuaRef::isFunction() const {
    return type() == LUA_TFUNCTION;
}
bool LuaRef::isTable() const {
    return type() == LUA_TTABLE;
}

// Throws if the state is closed, but gives an empty reference when the value is neither table nor
// userdata or the field is nil. Userdata is accepted because lua_getfield follows __index.
LuaRef LuaRef::Get(const std::string& key) const {
    lua_State* L = detail::CheckedState(*this);
    Push(L);
    if (!lua_istable(L, -1) && !lua_isuserdata(L, -1)) {
        lua_pop(L, 1);
        return {};
    }
    lua_getfield(L, -1, key.c_str());
    LuaRef out(L, -1);
    // Drops the field and its container; the returned reference has its own slot and does not need
    // them.
    lua_pop(L, 2);
    return out;
}

// Numeric strings convert, so "12" gives 12.0; anything else that is no number gives 0, as does a
// closed state.
double LuaRef::ToNumber() const {
    lua_State* L = state();
    if (!L) {
        return 0.0;
    }
    Push(L);
    const double n = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return n;
}

std::string LuaRef::ToString() const {
    lua_State* L = state();
    if (!L) {
        return {};
    }
    Push(L);
    std::string out;
    // Tables, functions, booleans and nil give an empty string. For a number, lua_tolstring
    // changes only the pushed copy, so the referenced value stays a number.
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        out.assign(s, n);
    }
    lua_pop(L, 1);
    return out;
}

bool LuaRef::ToBool() const {
    lua_State* L = state();
    if (!L) {
        return false;
    }
    Push(L);
    // Lua truth applies: 0 and "" count as true, only nil and false do not. An empty reference
    // pushes nil and so gives false.
    const bool b = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return b;
}

namespace {
// Each kind pushes exactly one value; Invoke passes args.size() as the argument count and depends
// on that.
void PushArg(lua_State* L, const Arg& a) {
    switch (a.kind) {
    case Arg::Kind::Nil:
        lua_pushnil(L);
        break;
    case Arg::Kind::Bool:
        lua_pushboolean(L, a.boolean);
        break;
    case Arg::Kind::Number:
        lua_pushnumber(L, a.number);
        break;
    case Arg::Kind::String:
        lua_pushlstring(L, a.text.data(), a.text.size());
        break;
    case Arg::Kind::Object:
        // objectType is dereferenced, so an Object argument must carry one.
        Registry::Of(L)->PushObject(L, a.object, *a.objectType);
        break;
    case Arg::Kind::Ref:
        a.ref.Push(L);
        break;
    }
}
} // namespace

std::vector<LuaRef> LuaRef::Invoke(const std::vector<Arg>& args) const {
    lua_State* L = detail::CheckedState(*this);
    // Has to outlive both the call and PopResults: if the script closes its own state, L stays
    // usable until this scope ends.
    const detail::CallScope scope;
    // The two extra slots are for the function and the message handler that ProtectedCall inserts,
    // so 3 arguments reserve 5.
    luaL_checkstack(L, static_cast<int>(args.size()) + 2, "too many arguments");
    Push(L);
    for (const Arg& a : args) {
        PushArg(L, a);
    }
    const int n = detail::ProtectedCall(L, static_cast<int>(args.size()));
    return detail::PopResults(L, n);
}

std::vector<LuaRef> LuaRef::InvokeOnce(const std::vector<Arg>& args) {
    // The destructor releases the reference whether Invoke returns or throws. It runs after
    // Invoke's CallScope has ended; if that closed the state, Release only clears the members.
    struct ReleaseAfter {
        LuaRef* self;
        ~ReleaseAfter() { self->Release(); }
    } guard{this};
    return Invoke(args);
}

void LuaRef::SetField(const std::string& key, const Arg& value) const {
    lua_State* L = detail::CheckedState(*this);
    Push(L);
    PushArg(L, value);
    // Pops the value and leaves the table for the next line. A nil argument removes the key.
    lua_setfield(L, -2, key.c_str());
    lua_pop(L, 1);
}

// The reference serves only to find the state; its own value is not touched and need not be a
// table.
LuaRef LuaRef::NewTable() const {
    lua_State* L = detail::CheckedState(*this);
    lua_newtable(L);
    LuaRef out(L, -1);
    lua_pop(L, 1);
    return out;
}

namespace detail {

// Looks at the state, not at the value. An empty reference has no core, so it throws here with the
// same message as one whose state was closed.
lua_State* CheckedState(const LuaRef& ref) {
    lua_State* L = ref.state();
    if (!L) {
        throw Error("the Lua state of this reference is closed");
    }
    return L;
}

CallScope::CallScope() {
    ++t_callDepth;
}

CallScope::~CallScope() {
    if (--t_callDepth == 0 && !t_pendingCloses.empty()) {
        // Taken out of the shared list first, because lua_close runs finalizers and one that opens
        // a CallScope of its own would otherwise work through the same list again.
        std::vector<PendingClose> closing = std::move(t_pendingCloses);
        t_pendingCloses.clear();
        for (PendingClose& c : closing) {
            // The Lua state goes before its Registry, so finalizers run while the bindings still
            // exist.
            lua_close(c.L);
            c.registry.reset();
        }
    }
}

// Expects the function and then nargs arguments on top of the stack. On success they are replaced
// by the results, whose count is returned; on failure they are removed and Error is thrown.
int ProtectedCall(lua_State* L, int nargs) {
    const int funcIndex = lua_gettop(L) - nargs;
    lua_pushcfunction(L, Traceback);
    // The handler goes below the function. With top 4 and nargs 2 the function is at 2; afterwards
    // the handler is at 2, the function at 3 and the arguments at 4 and 5.
    lua_insert(L, funcIndex);
    const int status = lua_pcall(L, nargs, LUA_MULTRET, funcIndex);
    if (status != 0) {
        // Copied before the stack is cut, since Lua may collect the string once it is popped.
        std::string msg = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)";
        lua_settop(L, funcIndex - 1);
        throw Error(msg);
    }
    lua_remove(L, funcIndex);
    // Continuing the example, 3 results move down to slots 2 to 4 once the handler is gone, and 4
    // - 2 + 1 gives 3.
    return lua_gettop(L) - funcIndex + 1;
}

std::vector<LuaRef> PopResults(lua_State* L, int n) {
    std::vector<LuaRef> out;
    out.reserve(static_cast<size_t>(n));
    // With top 6 and n 3 the results start at slot 4, and the stack is cut back to 3 at the end.
    const int first = lua_gettop(L) - n + 1;
    for (int i = 0; i < n; ++i) {
        // Making a reference leaves the stack level unchanged, so the indexes hold throughout. A
        // nil result becomes an empty reference and keeps its place in the list.
        out.emplace_back(L, first + i);
    }
    lua_settop(L, first - 1);
    return out;
}

} // namespace detail

// ---- state --------------------------------------------------------------------------------------

State::State() : core_(std::make_shared<StateCore>()) {
    lua_State* L = luaL_newstate();
    if (!L) {
        throw Error("cannot create a Lua state");
    }
    core_->L = L;
    // Both pointers go into the registry before any library or binding is set up, because
    // State::From and every new LuaRef find their owner through them.
    lua_pushlightuserdata(L, this);
    lua_setfield(L, LUA_REGISTRYINDEX, kStateKey);
    lua_pushlightuserdata(L, core_.get());
    lua_setfield(L, LUA_REGISTRYINDEX, "vkta.core");
    OpenLibraries();
    registry_ = std::make_unique<Registry>(L);
    // The state itself, for scripts that get it from the host (LuaManager.GetLuaState).
    registry_->Class<State>("LuaState")
        .Method("DoString", [](State& s, const std::string& chunk) { return s.DoString(chunk); })
        .Method("DoFile", [](State& s, const std::string& name) { return s.DoFile(name); })
        .Method("Require", [](State& s, const std::string& module) { return s.Require(module); })
        .Method("Collect", &State::Collect)
        .Property("MemoryKB", &State::MemoryKB);
    OpenNativeModules();
    FileFinder& finder = FileFinder::Current();
    if (!finder.beZip && !finder.scriptRoot().empty()) {
        AddSearchPath(finder.scriptRoot());
    }
    lua_settop(L, 0);
}

State::~State() {
    Close();
}

lua_State* State::L() const {
    return core_ ? core_->L : nullptr;
}

// Works from a coroutine too, since all threads of a Lua state share one registry.
State* State::From(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kStateKey);
    auto* s = static_cast<State*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return s;
}

void State::OpenLibraries() {
    lua_State* L = core_->L;
    luaL_openlibs(L);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_setfield(L, LUA_REGISTRYINDEX, kTracebackKey);
    lua_pop(L, 1);
    // Must follow luaL_openlibs, which would put the standard print back.
    lua_register(L, "print", Print);
    lua_register(L, "BindingLogWarning", LogWarning);
    lua_register(L, "BindingLogError", LogError);
    InstallRequire();
}

void State::InstallRequire() {
    lua_State* L = core_->L;
    // LuaJIT's initial paths start with "./?.lua" and system folders: a file in the working
    // folder would shadow a content script. The finder alone decides; no C modules from disk.
    lua_getglobal(L, "package");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "path");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "cpath");
    lua_getfield(L, -1, "loaders");
    // Keep the preload searcher, then the finder; drop the file and C searchers.
    lua_rawgeti(L, -1, 1);
    // The stack holds package, the old loaders table and its first searcher. The new table is slid
    // under the searcher so that rawseti can store it as entry 1.
    lua_newtable(L);
    lua_insert(L, -2);
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, FinderLoader);
    lua_rawseti(L, -2, 2);
    // Replaces the whole list, so the old entries 3 and 4 go with the old table. The pop then
    // removes that table and package.
    lua_setfield(L, -3, "loaders");
    lua_pop(L, 2);
}

void State::OpenNativeModules() {
    lua_State* L = core_->L;
    // Runs an opener under pcall so that one failing module is logged and the rest still open. Its
    // return value is dropped; only what the opener registers itself remains.
    auto open = [L](lua_CFunction opener, const char* name) {
        lua_pushcfunction(L, opener);
        if (lua_pcall(L, 0, 1, 0) != 0) {
            engine::Log::Error(std::string("opening ") + name + ": " + lua_tostring(L, -1));
        }
        // One value is on the stack either way, the module or the error message.
        lua_pop(L, 1);
    };
    open(luaopen_pb, "pb");
    open(luaopen_protobuf_c, "protobuf_c");
    open(luaopen_crypt, "crypt");
    open(luaopen_struct, "struct");
    open(luaopen_socket_core, "socket.core");
    open(luaopen_ssl_core, "ssl.core");

    // lua-cjson straight into the loaded-modules table.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushcfunction(L, luaopen_cjson);
    if (lua_pcall(L, 0, 1, 0) == 0) {
        lua_setfield(L, -2, "cjson");
    } else {
        engine::Log::Error(std::string("opening cjson: ") + lua_tostring(L, -1));
        // Drops the message so that the loaded-modules table is back on top for the next module;
        // on success lua_setfield has already popped the value.
        lua_pop(L, 1);
    }
    lua_pushcfunction(L, luaopen_cjson_safe);
    if (lua_pcall(L, 0, 1, 0) == 0) {
        lua_setfield(L, -2, "cjson.safe");
    } else {
        engine::Log::Error(std::string("opening cjson.safe: ") + lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    // LuaSocket and LuaSec on demand, through package.preload.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    const std::pair<const char*, lua_CFunction> preloads[] = {
        {"socket.core", PreloadSocketCore}, {"mime.core", PreloadMimeCore}, {"ssl.core", PreloadSslCore},
        {"ssl.context", PreloadSslContext}, {"ssl.x509", PreloadSslX509},   {"ssl.config", PreloadSslConfig},
    };
    for (auto [name, fn] : preloads) {
        lua_pushcfunction(L, fn);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 2);
    lua_settop(L, 0);
}

void State::Start() {
    lua_State* L = this->L();
    if (!L) {
        throw Error("the Lua state is closed");
    }
    DoFile(kBaseScript);
    registry_->BindValueTypes();

    lua_pushcfunction(L, luaopen_mt_random);
    const detail::CallScope scope;
    const int n = detail::ProtectedCall(L, 0);
    if (n > 0) {
        // Keeps only the first result: with 3 results in slots 1 to 3 the top becomes 1, and
        // lua_setglobal then pops that one.
        lua_settop(L, lua_gettop(L) - n + 1);
        lua_setglobal(L, "ForTempGlobalSet");
    }
    // The global only carries the module from C++ into package.loaded, where require("mt_random")
    // finds it, and is removed again at once.
    DoString("package.loaded[\"mt_random\"] = ForTempGlobalSet\nForTempGlobalSet = nil", "mt_random");
    SetFlag(1, false);
    lua_settop(L, 0);
    // Reached only if every step above succeeded; an exception from any of them leaves the flag
    // unset.
    started_ = true;
}

// Turns a folder into a search pattern: "D:\scripts" becomes "D:/scripts/?.lua", and a trailing
// slash is not doubled. The pattern goes to the current FileFinder, not into this State.
void State::AddSearchPath(const std::string& fullPath, bool front) {
    if (!FileFinder::IsRooted(fullPath)) {
        throw Error(fullPath + " is not a full path");
    }
    std::string path = Replace(fullPath, '\\', '/');
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += "?.lua";
    FileFinder::Current().AddSearchPath(path, front);
}

std::vector<LuaRef> State::DoBuffer(const char* data, size_t size, const std::string& chunkName) {
    lua_State* L = this->L();
    if (!L) {
        throw Error("the Lua state is closed");
    }
    const int top = lua_gettop(L);
    // Compiling runs outside ProtectedCall, so a syntax error carries no traceback, while a
    // runtime error does.
    if (luaL_loadbuffer(L, data, size, chunkName.c_str()) != 0) {
        std::string msg = lua_tostring(L, -1);
        lua_settop(L, top);
        throw Error(msg);
    }
    const detail::CallScope scope;
    const int n = detail::ProtectedCall(L, 0);
    return detail::PopResults(L, n);
}

std::vector<LuaRef> State::DoString(const std::string& chunk, const std::string& chunkName) {
    // The "=" makes Lua show the chunk name as it stands, in contrast to the "@" DoFile uses for
    // file names.
    return DoBuffer(chunk.data(), chunk.size(), "=" + chunkName);
}

std::vector<LuaRef> State::DoFile(const std::string& name) {
    FileFinder& finder = FileFinder::Current();
    std::optional<std::string> bytes = finder.ReadFile(name);
    if (!bytes) {
        std::string msg = "cannot open " + name + ": no such file; tried:";
        for (const std::string& c : finder.Candidates(name)) {
            msg += "\n\t" + c;
        }
        throw Error(msg);
    }
    return DoBuffer(bytes->data(), bytes->size(), "@" + name);
}

LuaRef State::Require(const std::string& module) {
    lua_State* L = this->L();
    if (!L) {
        throw Error("the Lua state is closed");
    }
    lua_getglobal(L, "require");
    lua_pushstring(L, module.c_str());
    const detail::CallScope scope;
    const int n = detail::ProtectedCall(L, 1);
    std::vector<LuaRef> r = detail::PopResults(L, n);
    // Only the first result is kept; a nil one comes back as an empty reference.
    return r.empty() ? LuaRef() : r.front();
}

LuaRef State::GetFunction(const std::string& name, bool logMissing) {
    lua_State* L = this->L();
    if (!L) {
        return {};
    }
    LuaRef fn = LuaRef::Global(L, name);
    if (!fn.isFunction()) {
        if (logMissing) {
            engine::Log::Warning("Lua function " + name + " not exists");
        }
        return {};
    }
    return fn;
}

// nullopt means no such function was found; an empty vector means it ran and returned nothing.
// Script errors are thrown as Error.
std::optional<std::vector<LuaRef>> State::CallFunction(const std::string& name,
                                                       const std::vector<Arg>& args) {
    LuaRef fn = GetFunction(name);
    if (!fn.valid()) {
        return std::nullopt;
    }
    return fn.InvokeOnce(args);
}

void State::Collect() {
    if (lua_State* L = this->L()) {
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
}

int State::MemoryKB() const {
    lua_State* L = this->L();
    // LUA_GCCOUNT gives whole kilobytes, with the remainder left out.
    return L ? lua_gc(L, LUA_GCCOUNT, 0) : 0;
}

void State::ClearStack() {
    if (lua_State* L = this->L()) {
        lua_settop(L, 0);
    }
}

void State::SetFlag(int bit, bool on) {
    if (on) {
        flags_ |= (1u << bit);
    } else {
        flags_ &= ~(1u << bit);
    }
}

void State::Close() {
    // The core is dropped on the first call, so the destructor does nothing after an explicit
    // Close.
    if (!core_) {
        return;
    }
    lua_State* L = core_->L;
    core_->L = nullptr; // references stop touching the state from here on
    core_->liveRefs = 0;
    core_.reset();
    if (L && t_callDepth > 0) {
        // Bindings that look for their state find none from here on.
        lua_pushnil(L);
        lua_setfield(L, LUA_REGISTRYINDEX, kStateKey);
        // The Registry travels with the Lua state, since the call still running may use its
        // bindings; the outermost CallScope destroys both.
        t_pendingCloses.push_back({L, std::move(registry_)});
    } else if (L) {
        lua_close(L);
    }
    registry_.reset();
    started_ = false;
}

int State::liveReferences() const {
    return core_ ? core_->liveRefs : 0;
}

// Follows a dotted name from the globals table. For "ui.menu" the first pass finds the dot at 2
// and reads "ui", the second starts at 3 and reads "menu".
LuaRef LuaRef::Global(lua_State* L, const std::string& name) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (true) {
        const size_t dot = name.find('.', start);
        const std::string part =
            name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Checked before each step, because indexing nil or a number would raise a Lua error. A
        // missing or non-table parent gives an empty reference instead.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return {};
        }
        lua_getfield(L, -1, part.c_str());
        // Removes the parent, so one value is on the stack after each step and a single pop is
        // enough on either way out.
        lua_remove(L, -2);
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    LuaRef out(L, -1);
    lua_pop(L, 1);
    return out;
}

} // namespace lua
