// The script-visible surface of the script host folder: the Lua host, the script helpers, the
// script components, the utility library and the debugger's records.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DownloadConfirm.h"
#include "app/Manager.h"
#include "app/UnpackageConfirm.h"
#include "bundles/ResourceManager.h"
#include "engine/assets/AudioClip.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "lua/LuaApi.h"
#include "lua/Registry.h"
#include "lua/State.h"
#include "script/FloatEvent.h"
#include "script/GameManager.h"
#include "script/IntEvent.h"
#include "script/LuaComponent.h"
#include "script/LuaDebugTool.h"
#include "script/LuaHelper.h"
#include "script/LuaLogger.h"
#include "script/LuaManager.h"
#include "script/NumberUtil.h"
#include "script/PanelManager.h"
#include "script/ScriptFunction.h"
#include "script/ScriptHandle.h"
#include "script/SoundManager.h"
#include "script/TimerInfo.h"
#include "script/TimerManager.h"
#include "script/Util.h"
#include "script/lua_script.h"

namespace {

using Brimwork::LuaManager;

// Turns the variable tail of a script call into the argument list the host's call functions take.
// Order and count are kept, so a call without extra arguments gives an empty list.
std::vector<lua::Arg> ToArgs(const lua::VarArgs& args) {
    std::vector<lua::Arg> out;
    out.reserve(args.values.size());
    for (const lua::LuaRef& v : args.values) {
        out.emplace_back(v);
    }
    return out;
}

// Managers derive from the application frame's Manager; without that registration they still show
// as behaviours.
template <class T> lua::ClassBuilder<T> ManagerClass(lua::Registry& reg, const std::string& name) {
    // The base is picked while the class is being registered, from what the registry holds at that
    // moment. Manager therefore has to be registered before this runs if the managers are to show
    // it as their base; registering it later does not come back to this choice.
    auto cls = reg.Class<T>(name);
    if (reg.FindClass(typeid(Manager))) {
        // cls has a type that depends on T, so the word template is needed for the compiler to
        // read Base<Manager> as a template call and not as a comparison.
        cls.template Base<Manager>();
    } else {
        cls.template Base<engine::Behaviour>();
    }
    return cls;
}

// ---- Lua host ----------------------------------------------------------------------------------

void RegisterHost(lua::Registry& reg) {
    auto host = ManagerClass<LuaManager>(reg, "Brimwork.LuaManager");
    host.Method("InitStart", &LuaManager::InitStart)
        .Method("AddFileSearchPath", &LuaManager::AddFileSearchPath)
        .Method("ReadFile",
                [](const LuaManager& m, const std::string& name) -> std::optional<lua::Bytes> {
                    // An absent file reaches the script as an empty optional, while a file of
                    // length 0 still gives a Bytes value, so the two cases can be told apart.
                    if (std::optional<std::string> bytes = m.ReadFile(name)) {
                        return lua::Bytes(std::move(*bytes));
                    }
                    return std::nullopt;
                })
        .Method("DoFile", [](LuaManager& m, const std::string& name) { return m.DoFile(name); })
        // The name form first: a state as first argument is not a text, so it takes the second.
        .Method("CallFunction", [](LuaManager& m, const std::string& name,
                                   const lua::VarArgs& args) { return m.CallFunction(name, ToArgs(args)); })
        .Method("CallFunction",
                [](LuaManager&, lua::State* state, const std::string& name, const lua::VarArgs& args) {
                    // This form calls the class-wide CallFunction with the state the script passed
                    // in; the manager it was called on plays no part.
                    return LuaManager::CallFunction(state, name, ToArgs(args));
                })
        .Method("LuaGC", &LuaManager::LuaGC)
        .Method("Close", &LuaManager::Close)
        .Method("GetLuaState", [](const LuaManager& m) { return m.GetLuaState(); })
        .StaticProperty(
            "fileCaches",
            [] {
                // The script gets a copy, so changing an entry of it leaves the cache alone; the
                // whole property has to be assigned to change anything. Names without bytes are
                // left out, which means that reading the property and writing the result back
                // drops them.
                std::map<std::string, lua::Bytes> out;
                for (const auto& [name, bytes] : LuaManager::fileCaches()) {
                    if (bytes) {
                        out.emplace(name, lua::Bytes(*bytes));
                    }
                }
                return out;
            },
            [](const std::map<std::string, std::string>& caches) {
                LuaManager::FileCache& cache = LuaManager::fileCaches();
                // Assigning replaces the cache and does not merge into it. The argument is a map
                // of its own by the time this runs, so clearing first cannot lose entries that
                // came from reading this same property.
                cache.clear();
                for (const auto& [name, bytes] : caches) {
                    cache.emplace(name, bytes);
                }
            })
        .StaticProperty(
            "tableCaches",
            [] {
                std::map<std::string, lua::LuaRef> out;
                for (const auto& [name, table] : LuaManager::tableCaches()) {
                    // Names whose reference is empty are skipped, so the script sees just the
                    // names that have a table behind them. As with fileCaches, this is a separate
                    // map and writing the property replaces the whole cache.
                    if (table.valid()) {
                        out.emplace(name, table);
                    }
                }
                return out;
            },
            [](const std::map<std::string, lua::LuaRef>& caches) {
                LuaManager::TableCache& cache = LuaManager::tableCaches();
                cache.clear();
                for (const auto& [name, table] : caches) {
                    cache.emplace(name, table);
                }
            });

    reg.Class<Brimwork::LuaHelper>("Brimwork.LuaHelper")
        .Static("GetType",
                [&reg](const std::string& classname) -> std::optional<lua::TypeHandle> {
                    // The look-up runs at call time, so classes registered after this one are
                    // found too. The registry is captured by reference and has to outlive the
                    // function registered here. An unknown name gives an absent value, not an
                    // error.
                    if (const lua::ClassInfo* info = reg.FindClass(classname)) {
                        return lua::TypeHandle{info};
                    }
                    return std::nullopt;
                })
        .Static("OnCallLuaFunc",
                [](const lua::Bytes& data, const lua::LuaRef& func) {
                    Brimwork::LuaHelper::OnCallLuaFunc(data.data, func);
                })
        .Static("OnJsonCallFunc", &Brimwork::LuaHelper::OnJsonCallFunc)
        .Static("Errors", [] { return Brimwork::LuaHelper::Errors(); });
    // ---- LuaHelper members of the other managers' folders (panels, sound, timers, resources,
    // the error panel) are added with reg.Extend<Brimwork::LuaHelper>() (RegisterManagerHelpers).

    reg.Class<Ostrel::LuaLogger>("Ostrel.LuaLogger").Ctor<>().Method("Log", &Ostrel::LuaLogger::Log);
}

// ---- script components --------------------------------------------------------------------------

void RegisterComponents(lua::Registry& reg) {
    // GetLuaTable has two forms, told apart by whether a name is given. CallLuaFunction is wrapped
    // in a lambda without a result, so a script calling through it gets nothing back.
    reg.Class<LuaComponent>("LuaComponent")
        .Base<engine::Behaviour>()
        .Method("GetLuaTable", [](LuaComponent& c) { return c.GetLuaTable(); })
        .Method("GetLuaTable",
                [](const LuaComponent& c, const std::string& name) { return c.GetLuaTable(name); })
        .Method("GetLuaMember", &LuaComponent::GetLuaMember)
        .Method("GetLuaMemberObject", &LuaComponent::GetLuaMemberObject)
        .Method("CallLuaFunction", [](LuaComponent& c, const std::string& name,
                                      const lua::VarArgs& args) { c.CallLuaFunction(name, ToArgs(args)); })
        .Property("m_luaScripts", &LuaComponent::m_luaScripts);
}

// ---- utility library ----------------------------------------------------------------------------

// Entries 1..n as texts; the length is read again before each entry, a nil entry stays empty.
int ToListString(lua_State* L) {
    // Raises a Lua error for anything but a table in the first place. From here on the source
    // stays at index 1 and the result at the fixed index out, and each round of the loop leaves
    // the stack height as it found it.
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_newtable(L);
    const int out = lua_gettop(L);
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, 1)); ++i) {
        lua_rawgeti(L, 1, i);
        // A nil entry is skipped but its place is kept: with a length of 3, the entries "a", nil,
        // "c" give a result with "a" at 1 and "c" at 3. The nil has to be popped here because the
        // store below, which would take it off the stack, is not reached.
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        // The exact type is tested because lua_isstring also accepts numbers. An entry 5 therefore
        // ends the call with an error instead of slipping into the list as a number.
        if (lua_type(L, -1) != LUA_TSTRING) {
            return luaL_error(L, "ToListString: entry %d is a %s, not a string", i, luaL_typename(L, -1));
        }
        lua_rawseti(L, out, i);
    }
    return 1;
}

void RegisterUtil(lua::Registry& reg) {
    using Brimwork::Util;
    using engine::SceneObject;
    using engine::Transform;
    // The four names given with a getter alone are not meant to be written by scripts, while Fps
    // is bound to the variable itself. Functions with several forms go through lambdas, since the
    // address of an overloaded function does not say which form is meant.
    reg.Class<Util>("Brimwork.Util")
        .Ctor<>()
        .StaticProperty("DataPath", &Util::DataPath)
        .StaticProperty("TempDataPath", &Util::TempDataPath)
        .StaticProperty("NetAvailable", &Util::NetAvailable)
        .StaticProperty("IsWifi", &Util::IsWifi)
        .StaticField("Fps", &Util::Fps)
        .Static("AppContentPath", &Util::AppContentPath)
        .Static("GetRelativePath", &Util::GetRelativePath)
        .Static("SaveTextFile", &Util::SaveTextFile)
        .Static("LoadTextFile", &Util::LoadTextFile)
        .Static("SaveByteFile", [](const std::string& path,
                                   const lua::Bytes& bytes) { Util::SaveByteFile(path, bytes.data); })
        .Static("LoadByteFile",
                [](const std::string& path) -> std::optional<lua::Bytes> {
                    if (std::optional<std::string> bytes = Util::LoadByteFile(path)) {
                        return lua::Bytes(std::move(*bytes));
                    }
                    return std::nullopt;
                })
        .Static("FileExists", &Util::FileExists)
        .Static("DeleteFile", &Util::DeleteFile)
        .Static("GetFileText", &Util::GetFileText)
        .Static("md5", &Util::md5)
        .Static("md5file", &Util::md5file)
        // Numbers first, then flags, then texts; nil converts to 0.
        .Static("Int", [](double v) { return Util::Int(v); })
        .Static("Int", [](bool b) { return b ? 1 : 0; })
        .Static("Int", [](const std::optional<std::string>& s) { return s ? Util::Int(*s) : 0; })
        .Static("Long", [](double v) { return Util::Long(v); })
        .Static("Long", [](bool b) { return b ? 1 : 0; })
        .Static("Long", [](const std::optional<std::string>& s) { return s ? Util::Long(*s) : 0; })
        .Static("Float", [](double v) { return Util::Float(v); })
        .Static("Float", [](bool b) { return b ? 1.0f : 0.0f; })
        .Static("Float", [](const std::optional<std::string>& s) { return s ? Util::Float(*s) : 0.0f; })
        // Both bounds whole numbers: the integer form (upper bound excluded); otherwise the float
        // form (both bounds included).
        .Static("Random", [](int min, int max) { return Util::Random(min, max); })
        .Static("Random", [](float min, float max) { return Util::Random(min, max); })
        .Static("Uid", &Util::Uid)
        .Static("GetTime", &Util::GetTime)
        .Static("RotatePoint", &Util::RotatePoint)
        .Static("ScreenSize", &Util::ScreenSize)
        .Static("GetAllAdditional", &Util::GetAllAdditional)
        .Static("Child", [](Transform* go, const std::string& sub) { return Util::Child(go, sub); })
        .Static("Child",
                [](SceneObject* go, const std::string& sub) {
                    // A null object is handed on as a null transform, so both forms leave the
                    // empty case to Util::Child and nothing is dereferenced here. Peer and
                    // ClearChild below do the same.
                    return Util::Child(go ? go->transform() : nullptr, sub);
                })
        .Static("Peer", [](Transform* go, const std::string& sub) { return Util::Peer(go, sub); })
        .Static("Peer",
                [](SceneObject* go, const std::string& sub) {
                    return Util::Peer(go ? go->transform() : nullptr, sub);
                })
        .Static("ClearChild", [](Transform* go) { Util::ClearChild(go); })
        .Static("ClearChild", [](SceneObject* go) { Util::ClearChild(go ? go->transform() : nullptr); })
        .Static("IsDestroyed", [](const lua::ObjectProbe& p) { return p.isObject && p.destroyed; })
        .Static("GetActive", &Util::GetActive)
        .RawStatic("ToListString", ToListString)
        .Static("CallMethod",
                [](const std::string& module, const std::string& func, const lua::VarArgs& args) {
                    return Util::CallMethod(module, func, ToArgs(args));
                })
        .Static("GetMethod", [](const std::string& module, const std::string& func,
                                const lua::VarArgs&) { return Util::GetMethod(module, func); })
        .Static("Copy", &Util::Copy)
        .Static("CheckEnvironment", &Util::CheckEnvironment)
        .Static("CheckRuntimeFile", &Util::CheckRuntimeFile)
        .Static("OpenFilePanel", &Util::OpenFilePanel)
        .Static("Log", &Util::Log)
        .Static("LogWarning", &Util::LogWarning)
        .Static("LogError", &Util::LogError);
    // ---- Util members of the resource folder (ClearMemory) are added in RegisterManagerHelpers.
}

// ---- debugger records ---------------------------------------------------------------------------

using Entries = LuaDebugTool::Entries;

// Gives the type text shown in an entry, which AddTop also passes to checkIsValue. Nil and an
// index without a value both give a single blank, the same text Missing uses.
std::string TypeNameAt(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TNIL:
    case LUA_TNONE:
        return " ";
    case LUA_TBOOLEAN:
        return "bool";
    case LUA_TNUMBER:
        return "number";
    case LUA_TSTRING:
        return "string";
    case LUA_TTABLE:
        return "table";
    case LUA_TFUNCTION:
        return "function";
    case LUA_TUSERDATA:
        // Userdata made by the binding layer carries a box that names its class, so the full class
        // name is shown; userdata from elsewhere has no box and falls back to the plain word.
        if (lua::Box* box = lua::ToBox(L, index)) {
            return box->cls->fullName;
        }
        return "userdata";
    // What is left, such as a coroutine or light userdata, takes Lua's own name for the type.
    default:
        return luaL_typename(L, index);
    }
}

bool IsEnumAt(lua_State* L, int index) {
    lua::Box* box = lua::ToBox(L, index);
    return box && box->cls->isEnum;
}

// Runs inside the protected call made by TextAt, because looking up the global, a replaced
// tostring and a __tostring metamethod can each raise an error. The value arrives at index 1; the
// insert moves the function below it, as lua_call expects.
int CallToString(lua_State* L) {
    lua_getglobal(L, "tostring");
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

std::string TextAt(lua_State* L, int index) {
    // A negative index counts from the top and would point elsewhere after the pushes below, so it
    // is made absolute first. With 5 values on the stack, -1 becomes 5 and -2 becomes 4.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    lua_pushcfunction(L, CallToString);
    lua_pushvalue(L, index);
    // Whether the call fails or succeeds, exactly one value is left: the error or the result. One
    // pop restores the stack on either path. A result that is neither string nor number also gives
    // "?".
    if (lua_pcall(L, 1, 1, 0) != 0 || !lua_isstring(L, -1)) {
        lua_pop(L, 1);
        return "?";
    }
    // lua_tostring may change a number into a string in place. That touches just the result of the
    // call, not the caller's value, which matters to DictionaryOf: a key altered in this way would
    // confuse lua_next.
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
}

// The object is at index 1 and the key on top; lua_gettable replaces the key with the value. It
// may run an __index metamethod, and so a property getter, which is why SafeGet calls it
// protected.
int ReadField(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

// obj[key] in a protected call; leaves the value (or nothing) and says whether it read.
bool SafeGet(lua_State* L, int obj, const std::string& key) {
    // Made absolute before anything is pushed, as in TextAt.
    obj = obj < 0 ? lua_gettop(L) + obj + 1 : obj;
    lua_pushcfunction(L, ReadField);
    lua_pushvalue(L, obj);
    lua_pushlstring(L, key.data(), key.size());
    // On failure the error value is dropped and the stack is as before. On success there is one
    // more value, which the caller must pop, even when it is nil: reading an absent key of a plain
    // table counts as a success. Callers therefore test for nil separately.
    if (lua_pcall(L, 2, 1, 0) != 0) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// An entry for the value on top of the stack (popped).
void AddTop(lua_State* L, Entries& out, const std::string& key, const std::string& name) {
    SearchValueInfo e;
    e.key = key;
    e.luaValueInfo.name = name;
    // A nil keeps the entry but leaves its value reference empty. The text "Null" is the mark
    // GetCSharpValueFn looks for, so the two have to stay the same.
    if (lua_isnil(L, -1)) {
        e.luaValueInfo.valueStr = "Null";
        e.luaValueInfo.valueType = " ";
        e.luaValueInfo.isValue = false;
    } else {
        e.value = lua::LuaRef(L, -1);
        e.luaValueInfo.valueStr = TextAt(L, -1);
        e.luaValueInfo.valueType = TypeNameAt(L, -1);
        e.luaValueInfo.isValue = LuaDebugTool::checkIsValue(e.luaValueInfo.valueType, IsEnumAt(L, -1));
    }
    // Popped before the test below, so that the early return and the normal end leave the same
    // stack height. An entry whose text ShowsSecret picks out is dropped altogether, with no
    // placeholder in the list.
    lua_pop(L, 1);
    if (LuaDebugTool::ShowsSecret(e.luaValueInfo.valueStr)) {
        return;
    }
    out.Add(key, std::move(e));
}

// Files a "Null" entry for a member that read as nil or whose getter failed, so the name still
// shows in the listing. Properties of the object pass false and leave the inner key empty;
// class-wide ones pass true and fill it with the name.
void Missing(Entries& out, const std::string& name, bool field) {
    SearchValueInfo e;
    e.key = field ? name : std::string();
    e.luaValueInfo = LuaValueInfo{name, " ", "Null", false};
    out.Add(name, std::move(e));
}

std::string IndexKey(int i) {
    return "[" + std::to_string(i) + "]";
}

// A script table as a list: entries 1..n keyed from [0].
void ListOf(lua_State* L, int t, Entries& out) {
    // The length is taken once and entries are read raw, without metamethods. A hole inside the
    // length still gets an entry, shown as "Null". Keys start at zero, so {"a", "b"} is listed as
    // [0] and [1] although Lua numbers these entries 1 and 2.
    const int n = static_cast<int>(lua_objlen(L, t));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, t, i);
        AddTop(L, out, IndexKey(i - 1), IndexKey(i - 1));
    }
}

// A script table as a dictionary: each pair keyed "[" + key + "]".
void DictionaryOf(lua_State* L, int t, Entries& out) {
    // A nil key starts the walk. lua_next takes the previous key off the top and pushes the next
    // key and its value, or nothing at the end. The index t has to be absolute, since these pushes
    // would shift a relative one.
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        std::string key = "["; // appended: GCC 12 at -O3 reports a false overlap for "[" + std::string
        key += TextAt(L, -2);
        key += "]";
        // AddTop pops the value it is given, so it gets a copy. The pop after it removes the
        // original value and leaves the key on top, where lua_next needs it for the next round.
        lua_pushvalue(L, -1);
        AddTop(L, out, key, key);
        lua_pop(L, 1);
    }
}

// Compares the number of pairs with the length. {10, 20} has 2 of each and counts as a list; {10,
// 20, x = 1} has 3 pairs against a length of 2 and is shown as a dictionary. An empty table
// compares 0 with 0 and counts as a list. The whole table is walked each time.
bool IsSequence(lua_State* L, int t) {
    const size_t n = lua_objlen(L, t);
    size_t count = 0;
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        ++count;
        lua_pop(L, 1);
    }
    return count == n;
}

// Collects the class's own short name and then those of its bases, nearest first, for getInsType
// to sort the class by. A null class gives an empty list.
std::vector<std::string> SimpleNames(const lua::ClassInfo* cls) {
    std::vector<std::string> names;
    for (const lua::ClassInfo* c = cls; c; c = c->base) {
        names.push_back(c->name);
    }
    return names;
}

// Lists a table directly, and any other value through its Count and Item members. The index obj
// must be absolute, because it is used again after further values were pushed. Where a read fails
// the walk stops and the entries filed so far are kept.
void ListValues(lua_State* L, int obj, Entries& out) {
    if (lua_istable(L, obj)) {
        ListOf(L, obj, out);
        return;
    }
    if (!SafeGet(L, obj, "Count")) {
        return;
    }
    // A Count that is not a number converts to 0, so the loop below does not run and the list
    // stays empty.
    const int n = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    for (int i = 0; i < n; ++i) {
        // Item is fetched again in each round because the protected call uses up the function it
        // runs.
        if (!SafeGet(L, obj, "Item")) {
            return;
        }
        // Item is called with the object itself and an index from 0 to n - 1. Unlike the entries
        // of a script table, the index passed and the one shown in the key are the same: index 0
        // is filed as [0].
        lua_pushvalue(L, obj);
        lua_pushinteger(L, i);
        if (lua_pcall(L, 2, 1, 0) != 0) {
            lua_pop(L, 1);
            return;
        }
        AddTop(L, out, IndexKey(i), IndexKey(i));
    }
}

// Pairs the Keys and Values of a host object by position; a script table is walked directly
// instead. As in ListValues, obj must be absolute.
void DictionaryValues(lua_State* L, int obj, Entries& out) {
    if (lua_istable(L, obj)) {
        DictionaryOf(L, obj, out);
        return;
    }
    if (!SafeGet(L, obj, "Keys")) {
        return;
    }
    // Keys is already on the stack here, so this exit has to pop it, while the one above has
    // nothing to clean up.
    if (!SafeGet(L, obj, "Values")) {
        lua_pop(L, 1);
        return;
    }
    const int keys = lua_gettop(L) - 1;
    const int values = lua_gettop(L);
    // Both must have arrived as tables; if either is something else, a function for instance, no
    // entry is made. The length of keys sets the number of entries, so a missing value shows as
    // "Null" under its key.
    if (lua_istable(L, keys) && lua_istable(L, values)) {
        const int n = static_cast<int>(lua_objlen(L, keys));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, keys, i);
            const std::string key = "[" + TextAt(L, -1) + "]";
            lua_pop(L, 1);
            lua_rawgeti(L, values, i);
            AddTop(L, out, key, key);
        }
    }
    lua_pop(L, 2);
}

// Builds the listing behind several of the debugger's functions. Tables are read as lists or
// dictionaries, host objects by what getInsType says of their class: 1 goes to ListValues, 0 to
// DictionaryValues, anything else lists the members of the class. The stack ends at the height it
// started with.
std::shared_ptr<Entries> SearchDataInfo(lua_State* L, int obj) {
    auto out = std::make_shared<Entries>();
    obj = obj < 0 ? lua_gettop(L) + obj + 1 : obj;
    if (lua_istable(L, obj)) {
        // Host arrays and lists reach the scripts as tables.
        if (IsSequence(L, obj)) {
            ListOf(L, obj, *out);
        } else {
            DictionaryOf(L, obj, *out);
        }
        return out;
    }
    lua::Box* box = lua::ToBox(L, obj);
    // Plain values such as numbers, strings and nil have no box, so they give an empty set of
    // entries, not a null pointer.
    if (!box) {
        return out;
    }
    const lua::ClassInfo* cls = box->cls;
    switch (LuaDebugTool::getInsType(SimpleNames(cls))) {
    case 1:
        ListValues(L, obj, *out);
        return out;
    case 0:
        DictionaryValues(L, obj, *out);
        return out;
    default:
        break;
    }
    // The properties the class itself declares (not the indexer), then its class-wide fields.
    for (const lua::MemberInfo& m : cls->members) {
        // Item takes an index and cannot be read as a plain property, and a name already filed is
        // not read a second time. Hidden members are skipped before the read, so their getters do
        // not run.
        if (m.kind != lua::MemberKind::Property || m.name == "Item" || out->Find(m.name) ||
            LuaDebugTool::IsHiddenMember(*cls->type, m.name)) {
            continue;
        }
        const bool read = SafeGet(L, obj, m.name);
        if (read && !lua_isnil(L, -1)) {
            AddTop(L, *out, m.name, m.name);
        } else {
            // SafeGet leaves a nil on the stack when the read succeeded and nothing when it
            // failed, so only the first case needs a pop. Both end up as a "Null" entry.
            if (read) {
                lua_pop(L, 1);
            }
            Missing(*out, m.name, false);
        }
    }
    lua::Registry* reg = lua::Registry::Of(L);
    // Class-wide members are read through the class's own table, not through the object.
    // PushClassTable takes a non-const class, while the box was read here as const, hence the
    // cast.
    reg->PushClassTable(const_cast<lua::ClassInfo*>(cls));
    const int classTable = lua_gettop(L);
    for (const lua::MemberInfo& m : cls->members) {
        if (m.kind != lua::MemberKind::StaticProperty || out->Find(m.name) ||
            LuaDebugTool::IsHiddenMember(*cls->type, m.name)) {
            continue;
        }
        const bool read = SafeGet(L, classTable, m.name);
        if (read && !lua_isnil(L, -1)) {
            AddTop(L, *out, m.name, m.name);
        } else {
            if (read) {
                lua_pop(L, 1);
            }
            Missing(*out, m.name, true);
        }
    }
    // Cuts the stack back to just below the class table.
    lua_settop(L, classTable - 1);
    return out;
}

int PushEntries(lua_State* L, const std::shared_ptr<Entries>& entries) {
    return lua::Stack<std::shared_ptr<Entries>>::Push(L, entries);
}

int SearchDataInfoFn(lua_State* L) {
    return PushEntries(L, SearchDataInfo(L, 1));
}

// Reads the value as a list without asking what kind it is. For {10, x = 1}, SearchDataInfo sees a
// dictionary with [1] and [x], while this gives the single entry [0].
int GetListValuesFn(lua_State* L) {
    auto out = std::make_shared<Entries>();
    ListValues(L, 1, *out);
    return PushEntries(L, out);
}

// The counterpart for dictionaries, again without sorting by kind: {10, 20} is keyed [1] and [2]
// here, after Lua's own keys, where SearchDataInfo gives [0] and [1].
int GetDictionaryValuesFn(lua_State* L) {
    auto out = std::make_shared<Entries>();
    DictionaryValues(L, 1, *out);
    return PushEntries(L, out);
}

// Makes the same listing as SearchDataInfoFn but returns the flat records, without the references
// to the values themselves.
int GetUserDataInfoFn(lua_State* L) {
    std::shared_ptr<Entries> entries = SearchDataInfo(L, 1);
    return lua::Stack<std::vector<std::shared_ptr<LuaValueInfo>>>::Push(
        L, LuaDebugTool::convertLuaValueInfos(*entries));
}

// Finds one value by the key its entry has in the listing: "[0]" for the first item of a list,
// "[name]" in a dictionary, the bare name for a member. The full listing is built for each call,
// so the getters of all listed members run again.
int GetCSharpValueFn(lua_State* L) {
    const std::string key = luaL_checkstring(L, 2);
    std::shared_ptr<Entries> entries = SearchDataInfo(L, 1);
    const SearchValueInfo* e = entries->size() > 0 ? entries->Find(key) : nullptr;
    // The test is on the shown text. Entries made for nil or unreadable members have no value
    // behind them, so nil is pushed without touching their reference.
    if (!e || e->luaValueInfo.valueStr == "Null") {
        lua_pushnil(L);
        return 1;
    }
    e->value.Push(L);
    return 1;
}

void RegisterDebugRecords(lua::Registry& reg) {
    reg.Class<LuaValueInfo>("LuaValueInfo")
        .Ctor<>()
        .Property("name", &LuaValueInfo::name)
        .Property("valueType", &LuaValueInfo::valueType)
        .Property("valueStr", &LuaValueInfo::valueStr)
        .Property("isValue", &LuaValueInfo::isValue);
    // What SearchDataInfo gives back, for convertLuaValueInfos; ordered by insertion.
    reg.Class<Entries>("LuaDebugEntries")
        .Property("Count", [](const Entries& e) { return static_cast<int>(e.size()); })
        .Method("ContainsKey",
                [](const Entries& e, const std::string& key) { return e.Find(key) != nullptr; })
        .Method("Keys",
                [](const Entries& e) {
                    std::vector<std::string> keys;
                    for (const auto& [k, v] : e.items) {
                        keys.push_back(k);
                    }
                    return keys;
                })
        .Method("Get", [](const Entries& e, const std::string& key) -> std::optional<LuaValueInfo> {
            // Hands out a copy of the record, so a script that changes it leaves the entries as
            // they were. An unknown key gives an absent value.
            if (const SearchValueInfo* v = e.Find(key)) {
                return v->luaValueInfo;
            }
            return std::nullopt;
        });
    reg.Class<LuaDebugTool>("LuaDebugTool")
        .Ctor<>()
        .RawStatic("getCSharpValue", GetCSharpValueFn)
        .Static("convertLuaValueInfos",
                [](const Entries& values) { return LuaDebugTool::convertLuaValueInfos(values); })
        .RawStatic("getUserDataInfo", GetUserDataInfoFn)
        .Static("getInsType",
                [](const lua::TypeHandle& t) { return LuaDebugTool::getInsType(SimpleNames(t.info)); })
        .RawStatic("SearchDataInfo", SearchDataInfoFn)
        .RawStatic("getListValues", GetListValuesFn)
        .RawStatic("getDictionaryValues", GetDictionaryValuesFn);
}

// ---- panel, sound, timer and number-animation managers ------------------------------------------

using Brimwork::FloatEvent;
using Brimwork::IntEvent;
using Brimwork::NumberEvent;
using Brimwork::NumberUtil;
using Brimwork::PanelManager;
using Brimwork::ScriptHandle;
using Brimwork::SoundManager;
using Brimwork::TimerInfo;
using Brimwork::TimerManager;

// The address of the script value behind `ref` (the same for every reference to one function,
// table, userdata or string); null for nil, numbers and flags, which have none.
const void* AddressOf(const lua::LuaRef& ref) {
    lua_State* L = ref.state();
    if (L == nullptr || !ref.valid()) {
        return nullptr;
    }
    // The caller may be host code and not a function Lua called, so room for the one pushed value
    // is asked for first.
    lua_checkstack(L, 1);
    ref.Push(L);
    // The pointer serves as an identity and is not read through. It stays unique just as long as
    // something keeps the value alive, which is why HandleOf and TimerFunction store the reference
    // along with it.
    const void* p = lua_topointer(L, -1);
    lua_pop(L, 1);
    return p;
}

// An empty reference passes, because the setters and callbacks checked here may be left out.
// Callers still have to test valid() before they use the reference.
void CheckFunction(const lua::LuaRef& ref, const char* what) {
    if (ref.valid() && !ref.isFunction()) {
        throw lua::Error(std::string(what) + " must be a function");
    }
}

// A script value as a key compared the way Lua's raw equality compares: functions, tables,
// userdata and strings by the object (an engine object always comes as the same userdata while a
// script holds it), numbers and flags by value. The key keeps its value alive, so the address is
// not reused while the key is held; numbers and flags share one token per value for as long as
// some key holds it.
ScriptHandle HandleOf(const lua::LuaRef& ref) {
    if (!ref.valid()) {
        return {};
    }
    if (const void* address = AddressOf(ref)) {
        return ScriptHandle(address, std::make_shared<lua::LuaRef>(ref));
    }
    // Holds weak pointers, so the table itself keeps no token alive. While some handle for the
    // number 5 exists, a second request finds the same token and compares equal; once the last is
    // gone, the next request makes a new one. The map has no lock, so calls must come from one
    // thread.
    static std::map<std::string, std::weak_ptr<char>> tokens;
    std::string key;
    if (ref.type() == LUA_TNUMBER) {
        double n = ref.ToNumber();
        if (n != n) {
            auto alone = std::make_shared<char>(0); // NaN equals nothing, itself included
            return ScriptHandle(alone.get(), alone);
        }
        // The key is made of the raw bytes of the number, and 0 and -0 differ in their sign bit
        // although Lua calls them equal. Without this step they would get two tokens.
        n = n == 0.0 ? 0.0 : n; // -0 is 0
        // Bytes rather than printed text, since rounding in print could give two different numbers
        // one key. The leading letter keeps the kinds apart: true becomes "b1", which cannot equal
        // the key of a number.
        key = "n" + std::string(reinterpret_cast<const char*>(&n), sizeof n);
    } else {
        key = std::string("b") + (ref.ToBool() ? "1" : "0");
    }
    std::shared_ptr<char> token = tokens[key].lock();
    if (!token) {
        // The look-up above has just added an empty entry for this key, which the sweep removes
        // again with the other expired ones; the assignment below then puts it back with its
        // token. Live entries stay, so the map can grow past 64 while that many keys are held.
        if (tokens.size() > 64) {
            std::erase_if(tokens, [](const auto& entry) { return entry.second.expired(); });
        }
        token = std::make_shared<char>(0);
        tokens[key] = token;
    }
    return ScriptHandle(token.get(), token);
}

// A show's callback: (path + name, the panel script's table or nil). Dropped after its one call.
PanelManager::Callback PanelCallback(const lua::LuaRef& fn) {
    // Checked when the show is asked for, so a wrong argument fails in the script's own call and
    // not later when the panel is ready.
    CheckFunction(fn, "PanelManager: luaCallback");
    if (!fn.valid()) {
        return {};
    }
    // The callback holds its own copy of the reference, which keeps the script function from being
    // collected until the callback is destroyed.
    return [fn](const std::string& name, const Brimwork::PanelScript::Table& table) {
        fn.Invoke({lua::Arg(name), lua::Arg(LuaComponent::ScriptTable(table))});
    };
}

void RegisterPanels(lua::Registry& reg) {
    // Default arguments are not part of a member function's type, so the forms with and without a
    // callback are registered separately, each through its own lambda.
    auto panels = ManagerClass<PanelManager>(reg, "Brimwork.PanelManager");
    // The kind of show travels as its number; an unknown number fetches the template and only
    // calls back.
    panels
        .Method("ShowPanel",
                [](PanelManager& m, int32_t showType, const std::string& name) {
                    m.ShowPanel(static_cast<Brimwork::ShowType>(showType), name);
                })
        .Method("ShowPanel",
                [](PanelManager& m, int32_t showType, const std::string& name, const lua::LuaRef& cb) {
                    // The callback is built before ShowPanel is entered, so an argument that is
                    // not a function raises the error with no show started.
                    m.ShowPanel(static_cast<Brimwork::ShowType>(showType), name, PanelCallback(cb));
                })
        .Method("ShowLoading", [](PanelManager& m, const std::string& name) { m.ShowLoading(name); })
        .Method("ShowLoading", [](PanelManager& m, const std::string& name,
                                  const lua::LuaRef& cb) { m.ShowLoading(name, PanelCallback(cb)); })
        .Method("ShowReconn", [](PanelManager& m, const std::string& name) { m.ShowReconn(name); })
        .Method("ShowReconn", [](PanelManager& m, const std::string& name,
                                 const lua::LuaRef& cb) { m.ShowReconn(name, PanelCallback(cb)); })
        .Method("ShowMessage", [](PanelManager& m, const std::string& name) { m.ShowMessage(name); })
        .Method("ShowMessage", [](PanelManager& m, const std::string& name,
                                  const lua::LuaRef& cb) { m.ShowMessage(name, PanelCallback(cb)); })
        .Method("Close", [](PanelManager& m) { m.Close(); })
        .Method("Close", [](PanelManager& m, engine::SceneObject* panel) { m.Close(panel); })
        .Method("CloseAll", &PanelManager::CloseAll)
        .Method("CloseAllExcept", &PanelManager::CloseAllExcept)
        .Method("CloseLoading", &PanelManager::CloseLoading)
        .Method("CloseReconn", &PanelManager::CloseReconn)
        .Method("GetPanel", &PanelManager::GetPanel)
        .Method("SetNoBlock", &PanelManager::SetNoBlock)
        .Method("ClearCaches", &PanelManager::ClearCaches)
        .Property("Parent", &PanelManager::Parent)
        .Property("LoadingParent", &PanelManager::LoadingParent);
}

void RegisterSound(lua::Registry& reg) {
    auto sound = ManagerClass<SoundManager>(reg, "Brimwork.SoundManager");
    sound.Method("LoadAudioClip", &SoundManager::LoadAudioClip)
        .Method("CanPlayBackSound", &SoundManager::CanPlayBackSound)
        .Method("PlayBackSound", &SoundManager::PlayBackSound)
        .Method("SetLoop", &SoundManager::SetLoop)
        .Method("StopBackSound", &SoundManager::StopBackSound)
        .Method("CanPlaySoundEffect", &SoundManager::CanPlaySoundEffect)
        .Method("PlaySoundEffect", [](SoundManager& m, const std::string& name, const engine::Vec3& position,
                                      const std::string& group) { m.PlaySoundEffect(name, position, group); })
        .Method("Play2DSoundEffect",
                [](SoundManager& m, const std::string& name) { m.Play2DSoundEffect(name); })
        .Method("Play", &SoundManager::Play);
}

// The handle a timer's task runs under; the same type the asset-bundle manager's loads return.
void RegisterTaskHandle(lua::Registry& reg) {
    // Whoever comes first registers the type. Both the type and the name are looked up, so neither
    // is registered twice.
    if (reg.FindClass(typeid(engine::TaskHandle)) || reg.FindClass("TaskHandle")) {
        return;
    }
    // No members are added here: a script can keep the handle and pass it back, for instance to
    // RemoveTimer.
    reg.Class<engine::TaskHandle>("TaskHandle");
}

// A timer's function: the call, and the script function's address so that RemoveTimer(f) finds
// the timer again. Anything but a function (nil included) is an empty function.
TimerManager::Function TimerFunction(const lua::LuaRef& fn) {
    if (!fn.valid() || !fn.isFunction()) {
        return {};
    }
    // The captured reference keeps the function alive for as long as the timer's record holds it,
    // so its address cannot pass to another function in the meantime. The timer calls it without
    // arguments.
    return TimerManager::Function([fn] { fn.Invoke({}); }, AddressOf(fn));
}

std::optional<engine::TaskHandle> HandleOrNil(const engine::TaskHandle& handle) {
    // AddTimer answers a refused timer with an empty handle, which equals a default one. The
    // script gets nil for it and can test the result directly.
    if (handle == engine::TaskHandle{}) {
        return std::nullopt;
    }
    return handle;
}

void RegisterTimers(lua::Registry& reg) {
    RegisterTaskHandle(reg);
    // The scripts read and mark entries; only the host makes them.
    reg.Class<TimerInfo>("Brimwork.TimerInfo")
        .Property("tick", &TimerInfo::tick)
        .Property("stop", &TimerInfo::stop)
        .Property("delete", &TimerInfo::delete_)
        .Property("target", &TimerInfo::target)
        .Property("className", &TimerInfo::className);

    auto timers = ManagerClass<TimerManager>(reg, "Brimwork.TimerManager");
    timers
        .Method("AddTimer",
                [](TimerManager& m, const lua::LuaRef& fn, float interval) {
                    // Without a loop count the default of 0 applies and the function is called
                    // once.
                    return HandleOrNil(m.AddTimer(TimerFunction(fn), interval));
                })
        .Method("AddTimer",
                [](TimerManager& m, const lua::LuaRef& fn, float interval, int32_t loop) {
                    // A loop of 3 gives three calls and -1 repeats for ever; 0 and 1 both mean a
                    // single call.
                    return HandleOrNil(m.AddTimer(TimerFunction(fn), interval, loop));
                })
        // The handle form first: a handle is not a function, and any other value is taken as one.
        .Method("RemoveTimer", [](TimerManager& m, const engine::TaskHandle& h) { m.RemoveTimer(h); })
        .Method("RemoveTimer",
                [](TimerManager& m, const lua::LuaRef& fn) {
                    // Only the address is compared; a value that is not a function matches nothing.
                    if (fn.valid() && fn.isFunction()) {
                        // This function has no call behind it and exists just for the comparison.
                        // A script must pass the very function value it added, not a new closure
                        // with the same body. One timer goes per call, so a function added twice
                        // needs two removals.
                        m.RemoveTimer(TimerManager::Function(nullptr, AddressOf(fn)));
                    }
                })
        .Method("StartTimer", &TimerManager::StartTimer)
        .Method("StopTimer", &TimerManager::StopTimer)
        .Method("AddTimerEvent", &TimerManager::AddTimerEvent)
        .Method("RemoveTimerEvent", &TimerManager::RemoveTimerEvent)
        .Method("StopTimerEvent", &TimerManager::StopTimerEvent)
        .Method("ResumeTimerEvent", &TimerManager::ResumeTimerEvent)
        .Property("Interval", &TimerManager::Interval, &TimerManager::SetInterval);
}

// A nil setter gives an empty one, and any other value that is not a function raises an error. The
// lambda owns a reference, so the script function lives as long as the setter does.
IntEvent::Setter IntSetter(const lua::LuaRef& fn) {
    CheckFunction(fn, "NumberUtil: setter");
    if (!fn.valid()) {
        return {};
    }
    return [fn](int32_t v) { fn.Invoke({lua::Arg(v)}); };
}

// Same rules as IntSetter, with the value passed on as a float.
FloatEvent::Setter FloatSetter(const lua::LuaRef& fn) {
    CheckFunction(fn, "NumberUtil: setter");
    if (!fn.valid()) {
        return {};
    }
    return [fn](float v) { fn.Invoke({lua::Arg(v)}); };
}

void RegisterNumbers(lua::Registry& reg) {
    // The running animations; the scripts never hold one, the types are listed for the debugger.
    reg.Class<NumberEvent>("Brimwork.NumberEvent")
        .Property("duration", &NumberEvent::duration)
        .Property("time", &NumberEvent::time)
        .Method("Update", &NumberEvent::Update)
        .Method("Finish", &NumberEvent::Finish);
    // NumberEvent is registered just above because this class and FloatEvent name it as their
    // base.
    reg.Class<IntEvent>("Brimwork.IntEvent")
        .Base<NumberEvent>()
        .Property("from", &IntEvent::from)
        .Property("to", &IntEvent::to);
    reg.Class<FloatEvent>("Brimwork.FloatEvent")
        .Base<NumberEvent>()
        .Property("from", &FloatEvent::from)
        .Property("to", &FloatEvent::to);

    reg.Class<NumberUtil>("Brimwork.NumberUtil")
        .Base<engine::Behaviour>()
        .Method(
            "ChangeIntValue",
            [](NumberUtil& n, const lua::LuaRef& handle, const lua::LuaRef& setter, int32_t from, int32_t to,
               float duration) { n.ChangeIntValue(HandleOf(handle), IntSetter(setter), from, to, duration); })
        .Method("ChangeFloatValue",
                [](NumberUtil& n, const lua::LuaRef& handle, const lua::LuaRef& setter, float from, float to,
                   float duration) {
                    // The key is worked out anew on each call. A later Finish with the same table
                    // or number gets an equal handle, because the one held for the running change
                    // keeps its object or token alive.
                    n.ChangeFloatValue(HandleOf(handle), FloatSetter(setter), from, to, duration);
                })
        .Method("Finish", [](NumberUtil& n, const lua::LuaRef& handle) { n.Finish(HandleOf(handle)); });
    // Scripts attach it with AddComponent.
    if (!engine::ComponentTypes::Find("Brimwork.NumberUtil")) {
        engine::ComponentTypes::Register<NumberUtil>("Brimwork.NumberUtil");
    }
}

// The LuaHelper and Util members that hand out or drive the managers.
void RegisterManagerHelpers(lua::Registry& reg) {
    using Brimwork::LuaHelper;
    // Extend adds to a class that is already registered, so RegisterHost has to run before this
    // for LuaHelper and RegisterUtil for Util.
    reg.Extend<LuaHelper>()
        .Static("GetResManager", &LuaHelper::GetResManager)
        .Static("GetPanelManager", &LuaHelper::GetPanelManager)
        .Static("GetSoundManager", &LuaHelper::GetSoundManager)
        .Static("GetTimerManager", &LuaHelper::GetTimerManager)
        .Static("AddError", &LuaHelper::AddError);
    reg.Extend<Brimwork::Util>().Static("ClearMemory", &Brimwork::Util::ClearMemory);
}

// The start-up pipeline's manager. StartUnpackage keeps the five parameters the scripts pass, but
// the copy always runs over the index it opened, from the package into the data folder: a script
// cannot point it at other folders.
void RegisterGameManager(lua::Registry& reg) {
    using Brimwork::GameManager;
    auto gm = ManagerClass<GameManager>(reg, "Brimwork.GameManager");
    // The three version functions belong to the class and not to an instance; their lambdas accept
    // the manager so that scripts can call them as methods, and ignore it. The two confirm
    // properties hand out the plain pointer and wrap an assigned one in a Ref.
    gm.Method("CheckExtractResource", &GameManager::CheckExtractResource)
        .Method("StartUnpackage",
                [](GameManager& m, const lua::LuaRef& /*files*/, const lua::LuaRef& /*infile*/,
                   const lua::LuaRef& /*outfile*/, const lua::LuaRef& /*resPath*/,
                   const lua::LuaRef& /*dataPath*/) { m.StartUnpackage(); })
        .Method("OnResourceInited", &GameManager::OnResourceInited)
        .Property(
            "downloadConfirm", [](const GameManager& m) { return m.downloadConfirm.get(); },
            [](GameManager& m, DownloadConfirm* d) { m.downloadConfirm = engine::Ref<DownloadConfirm>(d); })
        .Property(
            "unpackageConfirm", [](const GameManager& m) { return m.unpackageConfirm.get(); },
            [](GameManager& m, UnpackageConfirm* u) { m.unpackageConfirm = engine::Ref<UnpackageConfirm>(u); })
        .Method("InitLuaDecode", &GameManager::InitLuaDecode)
        .Method("OnExtractResource", &GameManager::OnExtractResource)
        .Method("OnUpdateResource", &GameManager::OnUpdateResource)
        .Method("IsDownOK", &GameManager::IsDownOK)
        .Method("OnUpdateFailed", &GameManager::OnUpdateFailed)
        .Method("GetVersion", [](const GameManager&, const std::string& v) { return GameManager::GetVersion(v); })
        .Method("GetMainVersion",
                [](const GameManager&, const std::string& v) { return GameManager::GetMainVersion(v); })
        .Method("GetFixVersion",
                [](const GameManager&, const std::string& v) { return GameManager::GetFixVersion(v); })
        .Equality();
}

} // namespace

// Entry point that fills one registry. The order matters in that RegisterManagerHelpers extends
// classes made by RegisterHost and RegisterUtil. The application frame's Manager should be
// registered before this is called, since ManagerClass looks for it while the managers are added.
void RegisterScript(lua::Registry& reg) {
    RegisterHost(reg);
    RegisterComponents(reg);
    RegisterUtil(reg);
    RegisterDebugRecords(reg);
    RegisterPanels(reg);
    RegisterSound(reg);
    RegisterTimers(reg);
    RegisterNumbers(reg);
    RegisterManagerHelpers(reg);
    RegisterGameManager(reg);
}
