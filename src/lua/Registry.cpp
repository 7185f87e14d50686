/*
 * Exposes C++ classes to LuaJIT scripts. Registering a class creates its Lua tables, and each
 * bound function becomes a closure over Trampoline, which picks an overload and turns C++
 * exceptions into script errors. Objects travel as Box userdata whose metatable comes from their
 * ClassInfo; engine objects go through a weak cache that keeps one box per object, plain ones get
 * a new box per push. Inheritance is flattened: base entries are copied into derived tables when
 * the base is set, and later additions are pushed down. A base must therefore be registered before
 * the classes that name it.
 */
#include "lua/Registry.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectText.h"
#include "lua/LuaApi.h"

namespace lua {

namespace {

// The field of the Lua registry where the constructor stores its Registry pointer and Of finds it
// again.
constexpr const char* kRegistryKey = "vkta.registry";

// The last answer of Registry::Of, one pair per OS thread. The two variables are set and cleared
// together, so a matching state means the registry pointer belongs to it.
thread_local lua_State* t_lastState = nullptr;
thread_local Registry* t_lastRegistry = nullptr;

// The index functions of every class, built once per state. Methods are a plain table lookup;
// properties call their getter. Both stay inside the VM so the JIT can follow them.
const char* kFactories = R"lua(
local rawget, rawset, error, tostring, type = rawget, rawset, error, tostring, type
local function class(M, G, S, cname)
  local function index(o, k)
    local m = M[k]
    if m ~= nil then return m end
    local g = G[k]
    if g ~= nil then return g(o) end
    -- Collections: o[i] is o:get_Item(i).
    if type(k) == "number" then
      local item = M.get_Item
      if item ~= nil then return item(o, k) end
    end
    return nil
  end
  local function newindex(o, k, v)
    local s = S[k]
    if s ~= nil then s(o, v) return end
    if type(k) == "number" then
      local item = M.set_Item
      if item ~= nil then item(o, k, v) return end
    end
    if G[k] ~= nil then error("property '" .. tostring(k) .. "' of " .. cname .. " is read-only", 2) end
    error("'" .. tostring(k) .. "' is not a member of " .. cname, 2)
  end
  return index, newindex
end
local function static(SG, SS, cname)
  local function index(t, k)
    local g = SG[k]
    if g ~= nil then return g() end
    return nil
  end
  local function newindex(t, k, v)
    local s = SS[k]
    if s ~= nil then s(v) return end
    if SG[k] ~= nil then error("static property '" .. tostring(k) .. "' of " .. cname .. " is read-only", 2) end
    rawset(t, k, v)
  end
  local function call(t, ...)
    local new = rawget(t, "New")
    if new == nil then error(cname .. " has no constructor", 2) end
    return new(...)
  end
  return index, newindex, call
end
return class, static
)lua";

// Runs behind every closure made by AddFunction. Upvalue 1 is the FunctionEntry as light userdata,
// which keeps nothing alive, so entries must stay at a fixed address while scripts can call them;
// entries_ holds them by unique_ptr for that.
int Trampoline(lua_State* L) {
    auto* e = static_cast<FunctionEntry*>(lua_touserdata(L, lua_upvalueindex(1)));
    const Overload* ov = nullptr;
    // A lone overload is called without asking match, so unsuitable arguments surface as the error
    // its own conversion throws, not as a "no overload takes" message.
    if (e->overloads.size() == 1) {
        ov = &e->overloads.front();
    } else {
        const int n = lua_gettop(L);
        // The first match wins, in order of registration. If two overloads both accept one number,
        // the one registered earlier is called, so the narrower one has to be registered first.
        for (const Overload& o : e->overloads) {
            if (o.match(L, n)) {
                ov = &o;
                break;
            }
        }
        if (!ov) {
            std::string args;
            for (int i = 1; i <= n; ++i) {
                args += (i > 1 ? ", " : "") + detail::TypeNameAt(L, i);
            }
            std::string msg = e->name + ": no overload takes (" + args + ")";
            args.clear();
            args.shrink_to_fit();
            return detail::RaiseAtCaller(L, msg);
        }
    }
    {
        // The text is copied out of the handler so that the exception is gone before Lua is called
        // again. The surrounding braces then destroy err before lua_error, which does not return
        // and could otherwise leave the string unfreed.
        std::string err;
        try {
            return ov->call(L, ov->data);
        } catch (const std::exception& ex) {
            err = detail::ScriptErrorText(L, e->name, ex);
        }
        lua_pushlstring(L, err.data(), err.size());
    }
    return lua_error(L);
}

int BoxGc(lua_State* L) {
    if (Box* b = ToBox(L, 1)) {
        b->~Box();
        b->magic = 0;
    }
    return 0;
}

int BoxToString(lua_State* L) {
    Box* b = ToBox(L, 1);
    if (!b) {
        lua_pushstring(L, "?");
        return 1;
    }
    if (b->cls->engineObject) {
        engine::Object* o = b->handle.get();
        if (!o) {
            lua_pushfstring(L, "%s (destroyed)", b->cls->fullName.c_str());
        } else {
            // Components carry their object's name.
            auto* c = dynamic_cast<engine::Component*>(o);
            const std::string& name = (c && c->sceneObject()) ? c->sceneObject()->name() : o->name();
            lua_pushfstring(L, "%s: %s", b->cls->fullName.c_str(), name.c_str());
        }
    } else {
        lua_pushfstring(L, "%s: %p", b->cls->fullName.c_str(), b->ptr);
    }
    return 1;
}

// What BoxEq compares. An engine box is identified through its handle, so it yields null once its
// object is destroyed, and two such boxes compare equal. A plain box is identified by its raw
// pointer.
const void* Identity(const Box* b) {
    if (b->cls->engineObject) {
        return b->handle.get();
    }
    return b->ptr;
}

// Lua calls this only for two operands that are not already the same userdata. An operand that is
// not a Box makes the result false instead of raising an error.
int BoxEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    lua_pushboolean(L, a && b && Identity(a) == Identity(b));
    return 1;
}

// Lua frees the userdata block without knowing about C++ destructors, so whatever the
// std::function captured has to be released here.
int FunctionGc(lua_State* L) {
    auto* f = static_cast<std::function<int(lua_State*)>*>(lua_touserdata(L, 1));
    f->~function();
    return 0;
}

// The closure pushed by PushStdFunction. Its upvalue is the userdata holding the std::function, so
// the callable lives as long as the closure does. Errors are raised as in Trampoline, but with the
// bare exception text, without position or member name.
int FunctionCall(lua_State* L) {
    auto* f = static_cast<std::function<int(lua_State*)>*>(lua_touserdata(L, lua_upvalueindex(1)));
    {
        std::string err;
        try {
            return (*f)(L);
        } catch (const std::exception& ex) {
            err = ex.what();
        }
        lua_pushlstring(L, err.data(), err.size());
    }
    return lua_error(L);
}

std::string Demangle(const char* name) {
    int status = 0;
    // The result is allocated with malloc, hence the free below; on failure it is null, the
    // mangled name is returned and freeing null does nothing.
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : name;
    std::free(d);
    return out;
}

// Creates (or reuses) the table path "A.B" below the globals and leaves it on the stack.
void PushNamespace(lua_State* L, const std::string& ns) {
    // One table stays on the stack throughout: each round pushes the child and removes its parent.
    // For "A.B" the first round takes "A" and sets start to 2, the second takes "B" and sets start
    // to 4, past the size of 3, which ends the loop.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (start <= ns.size()) {
        size_t dot = ns.find('.', start);
        if (dot == std::string::npos) {
            dot = ns.size();
        }
        const std::string part = ns.substr(start, dot - start);
        lua_getfield(L, -1, part.c_str());
        // A missing name and a name holding something other than a table are treated alike: a new
        // table takes the place. The extra copy is consumed by lua_setfield, leaving the new table
        // on top.
        if (lua_type(L, -1) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, part.c_str());
        }
        lua_remove(L, -2);
        start = dot + 1;
    }
}

} // namespace

const char* MemberKindName(MemberKind kind) {
    switch (kind) {
    case MemberKind::Constructor:
        return "constructor";
    case MemberKind::Method:
        return "method";
    case MemberKind::StaticMethod:
        return "static method";
    case MemberKind::Property:
        return "property";
    case MemberKind::StaticProperty:
        return "static property";
    case MemberKind::EnumValue:
        return "enumeration value";
    case MemberKind::Operator:
        return "operator";
    }
    return "?";
}

Box* ToBox(lua_State* L, int index) {
    // Light userdata also has an address, but its length reads as 0.
    auto* b = static_cast<Box*>(lua_touserdata(L, index));
    // The size is compared before magic is read, so the read stays inside the block even for
    // userdata made by other libraries. Callers get null for any value that is not a Box, numbers
    // and nil included.
    if (!b || lua_objlen(L, index) != sizeof(Box)) {
        return nullptr;
    }
    return b->magic == Box::kMagic ? b : nullptr;
}

namespace detail {

// Names a value for error messages: the registered class for a box, then the array type if
// ArrayTypeName knows one, and the plain Lua type name last.
std::string TypeNameAt(lua_State* L, int index) {
    if (Box* b = ToBox(L, index)) {
        return b->cls->fullName;
    }
    if (std::string a = ArrayTypeName(L, index); !a.empty()) {
        return a;
    }
    return luaL_typename(L, index);
}

// Only argument errors get a position and the member name, for example "main.lua:12:
// Game.Unit.Move: bad argument #1 (...)". Level 1 is the function that called the bound one, so
// the position is the script line of the call. Other exceptions keep their text unchanged.
std::string ScriptErrorText(lua_State* L, const std::string& member, const std::exception& ex) {
    if (dynamic_cast<const ArgumentError*>(&ex)) {
        luaL_where(L, 1);
        std::string where = lua_tostring(L, -1);
        lua_pop(L, 1);
        return where + member + ": " + ex.what();
    }
    return ex.what();
}

void ArgError(lua_State* L, int index, const char* expected) {
    // An index beyond the last argument has type LUA_TNONE and is reported as "no value", which
    // tells a forgotten argument from an explicit nil.
    throw ArgumentError("bad argument #" + std::to_string(index) + " (" + expected + " expected, got " +
                (lua_type(L, index) == LUA_TNONE ? std::string("no value") : TypeNameAt(L, index)) + ")");
}

void DestroyedError(const Box* box) {
    throw ArgumentError("attempt to use a destroyed " + box->cls->fullName);
}

void IntegerRangeError(lua_State* L, int index, lua_Number n, int digits, bool isSigned) {
    (void)L;
    char num[64];
    std::snprintf(num, sizeof num, "%.17g", n);
    // digits leaves out the sign bit, as std::numeric_limits does. A signed type with 7 digits
    // reads "an 8-bit integer", one with 31 reads "a 32-bit integer", and an unsigned type with 32
    // reads "an unsigned 32-bit integer".
    const int bits = digits + (isSigned ? 1 : 0);
    throw ArgumentError("bad argument #" + std::to_string(index) + " (number " + num + " is outside the range of " +
                        (isSigned ? (bits == 8 ? "an " : "a ") : "an unsigned ") + std::to_string(bits) + "-bit integer)");
}

void PushObject(lua_State* L, engine::Object* o, const std::type_info& staticType) {
    Registry::Of(L)->PushObject(L, o, staticType);
}

void PushPlain(lua_State* L, void* p, const std::type_info& type, std::shared_ptr<void> owner) {
    Registry::Of(L)->PushPlain(L, p, type, std::move(owner));
}

// True only if the exact dynamic type is registered as a plain class and derives from the type it
// is pushed as. Engine objects are left out here; PushObject finds their class through
// ResolveDynamic.
bool IsRegisteredRefinement(lua_State* L, const std::type_info& dynamic, const std::type_info& pushedAs) {
    const ClassInfo* c = Registry::Of(L)->FindClass(dynamic);
    return c && !c->engineObject && c->Derives(pushedAs);
}

// Expects the value's table on top of the stack and leaves it there. While the kind is unbound its
// reference is negative and the table simply stays without a metatable.
void PushValueMeta(lua_State* L, ValueKind kind) {
    const int ref = Registry::Of(L)->valueMetaRef(kind);
    if (ref >= 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_setmetatable(L, -2);
    }
}

bool HasValueMeta(lua_State* L, int index, ValueKind kind) {
    if (lua_type(L, index) != LUA_TTABLE) {
        return false;
    }
    const int ref = Registry::Of(L)->valueMetaRef(kind);
    // lua_getmetatable pushes nothing when there is no metatable, so this exit needs no pop, while
    // the later ones must remove what was pushed.
    if (!lua_getmetatable(L, index)) {
        return ref < 0; // plain tables pass while no metatables are bound
    }
    if (ref < 0) {
        lua_pop(L, 1);
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    // The kind is decided by the identity of the metatable, not by the fields of the table: a
    // table with x, y and z but another metatable is not accepted as a vector.
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

// The returned pointer belongs to the ClassInfo or to the type_info, so it must not be freed. An
// unregistered type gives the compiler's mangled name.
const char* ClassNameOf(lua_State* L, const std::type_info& type) {
    if (const ClassInfo* c = Registry::Of(L)->FindClass(type)) {
        return c->fullName.c_str();
    }
    return type.name();
}

std::string TypeLabel(const std::type_info& t) {
    if (t == typeid(engine::Vec2)) {
        return "Vector2";
    }
    if (t == typeid(engine::Vec3)) {
        return "Vector3";
    }
    if (t == typeid(engine::Vec4)) {
        return "Vector4";
    }
    if (t == typeid(engine::Quat)) {
        return "Quaternion";
    }
    if (t == typeid(engine::Color)) {
        return "Color";
    }
    if (t == typeid(engine::Rect)) {
        return "Rect";
    }
    if (t == typeid(LuaRef)) {
        return "any";
    }
    return Demangle(t.name());
}

void PushStdFunction(lua_State* L, std::function<int(lua_State*)> fn) {
    void* mem = lua_newuserdata(L, sizeof(std::function<int(lua_State*)>));
    new (mem) std::function<int(lua_State*)>(std::move(fn));
    // luaL_newmetatable pushes the metatable either way but returns true only the first time in a
    // state, so __gc is set once. It is attached after the std::function is constructed, so the
    // collector never destroys raw memory.
    if (luaL_newmetatable(L, "vkta.function")) {
        lua_pushcfunction(L, FunctionGc);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, FunctionCall, 1);
}

} // namespace detail

// The order matters: the factories and eqRef_ must exist before the first class is registered,
// because BuildTables calls the factories and SetEquality reads eqRef_. The value type references
// start as LUA_NOREF, which is negative and means unbound everywhere in this layer.
Registry::Registry(lua_State* L) : L_(L) {
    for (int& r : valueMeta_) {
        r = LUA_NOREF;
    }
    lua_pushlightuserdata(L, this);
    lua_setfield(L, LUA_REGISTRYINDEX, kRegistryKey);

    // Userdata per engine object, weak so scripts alone keep them.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    cacheRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

    if (luaL_loadbuffer(L, kFactories, std::strlen(kFactories), "=binding") != 0 ||
        lua_pcall(L, 0, 2, 0) != 0) {
        throw Error(std::string("binding factories: ") + lua_tostring(L, -1));
    }
    // The chunk returns class, then static, so static is on top and has to be stored first.
    staticFactoryRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    classFactoryRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_pushcfunction(L, BoxEq);
    eqRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

    Class<engine::Object>("Object")
        .Property(
            "name", [](const engine::Object& o) { return o.name(); },
            [](engine::Object& o, const std::string& n) { o.setName(n); })
        .Method("GetInstanceID", &engine::Object::instanceId)
        .Method("ToString", [](const engine::Object& o) { return engine::ObjectText(o); })
        .Equality();
    // Script view of a ClassInfo. A handle without info answers with empty strings, false and no
    // base type instead of failing.
    Class<TypeHandle>("System.Type")
        .Property("FullName", [](const TypeHandle& t) { return t.info ? t.info->fullName : std::string(); })
        .Property("Name", [](const TypeHandle& t) { return t.info ? t.info->name : std::string(); })
        .Property("Namespace", [](const TypeHandle& t) { return t.info ? t.info->nameSpace : std::string(); })
        .Property("IsEnum", [](const TypeHandle& t) { return t.info && t.info->isEnum; })
        .Property("BaseType",
                  [](const TypeHandle& t) -> std::optional<TypeHandle> {
                      if (t.info && t.info->base) {
                          return TypeHandle{t.info->base};
                      }
                      return std::nullopt;
                  })
        .Equality();
}

Registry::~Registry() {
    // Without this, a later state allocated at the same address would be answered with the
    // destroyed registry. The test is on the registry, not the state, because the remembered state
    // may be a coroutine.
    if (t_lastRegistry == this) {
        t_lastState = nullptr;
        t_lastRegistry = nullptr;
    }
}

// Works from any coroutine, since the threads of one state share the Lua registry. The shortcut
// compares the exact thread, so switching between coroutines costs one lookup each time. Throws if
// no Registry was created for the state.
Registry* Registry::Of(lua_State* L) {
    if (L == t_lastState) {
        return t_lastRegistry;
    }
    lua_getfield(L, LUA_REGISTRYINDEX, kRegistryKey);
    auto* r = static_cast<Registry*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (!r) {
        throw Error("no binding registry in this Lua state");
    }
    t_lastState = L;
    t_lastRegistry = r;
    return r;
}

ClassInfo* Registry::NewClass(const std::string& fullName, const std::type_info& type, bool engineObject,
                              bool (*isInstance)(engine::Object*)) {
    if (byName_.count(fullName)) {
        throw Error("class " + fullName + " is registered twice");
    }
    auto cls = std::make_unique<ClassInfo>();
    cls->fullName = fullName;
    // "Game.UI.Button" splits at the last dot into the name "Button" and the namespace "Game.UI".
    // A name without a dot has an empty namespace and becomes a plain global.
    const size_t dot = fullName.rfind('.');
    cls->name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    cls->nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    cls->type = &type;
    cls->engineObject = engineObject;
    ClassInfo* raw = cls.get();
    classes_.push_back(std::move(cls));
    byName_[fullName] = raw;
    byType_.emplace(std::type_index(type), raw); // a type registered under two names keeps the first
    if (isInstance) {
        isInstance_[raw] = isInstance;
    }
    // A remembered answer for an unregistered type may be beaten by the new, more specific class,
    // so ResolveDynamic has to search again.
    dynamicMemo_.clear();
    BuildTables(raw);
    PlaceInNamespace(raw);
    return raw;
}

// Creates the tables empty. The index functions hold the tables themselves, not their contents, so
// members added later by AddFunction or Propagate are visible at once without touching the
// metatable.
void Registry::BuildTables(ClassInfo* cls) {
    lua_State* L = L_;
    lua_newtable(L);
    cls->methodsRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(L);
    cls->gettersRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(L);
    cls->settersRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(L);
    cls->staticGettersRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(L);
    cls->staticSettersRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // Instance metatable.
    lua_newtable(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, classFactoryRef_);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->methodsRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->gettersRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->settersRef);
    lua_pushstring(L, cls->fullName.c_str());
    // Returns index and newindex, with newindex on top. That is why __newindex is stored first,
    // with the metatable at -3, and __index second at -2. The static factory below returns three
    // values and is unwound the same way.
    lua_call(L, 4, 2);
    lua_setfield(L, -3, "__newindex");
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushstring(L, cls->fullName.c_str());
    lua_setfield(L, -2, "__name");
    cls->metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // Class table with its statics and constructor.
    lua_newtable(L);
    lua_newtable(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, staticFactoryRef_);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->staticGettersRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->staticSettersRef);
    lua_pushstring(L, cls->fullName.c_str());
    lua_call(L, 3, 3);
    lua_setfield(L, -4, "__call");
    lua_setfield(L, -3, "__newindex");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    // The metatable is already attached, so a raw write is used to bypass its __newindex.
    lua_pushstring(L, "__name");
    lua_pushstring(L, cls->fullName.c_str());
    lua_rawset(L, -3);
    cls->classRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void Registry::PlaceInNamespace(ClassInfo* cls) {
    lua_State* L = L_;
    if (cls->nameSpace.empty()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classRef);
        lua_setglobal(L, cls->name.c_str());
        return;
    }
    PushNamespace(L, cls->nameSpace);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classRef);
    lua_setfield(L, -2, cls->name.c_str());
    // The namespace is a module too: require "Brimwork" gives the same table.
    lua_getglobal(L, "package");
    // Skipped when the package library is not loaded. Only the full path is entered: for "A.B" the
    // key is "A.B", and "A" gets no entry from this class.
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaded");
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, -3);
            lua_setfield(L, -2, cls->nameSpace.c_str());
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
}

// Links the class to its base and copies the base's methods, getters and setters. The base's
// tables already contain what it inherited, so one level of copying is enough. Statics are not
// copied and stay with the class that defines them.
void Registry::SetBase(ClassInfo* cls, const std::type_info& base, void* (*upcast)(void*)) {
    auto it = byType_.find(std::type_index(base));
    if (it == byType_.end()) {
        throw Error("the base of " + cls->fullName + " must be registered first");
    }
    ClassInfo* b = it->second;
    cls->base = b;
    cls->upcast = upcast;
    b->derived.push_back(cls);
    if (b->hasEquality && !cls->hasEquality) {
        SetEquality(cls);
    }
    // Inherit what the base (and its bases) have and this class does not define itself.
    lua_State* L = L_;
    const std::pair<int, int> tables[] = {
        {b->methodsRef, cls->methodsRef}, {b->gettersRef, cls->gettersRef}, {b->settersRef, cls->settersRef}};
    for (auto [from, to] : tables) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, to);
        lua_rawgeti(L, LUA_REGISTRYINDEX, from);
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // The stack here is target, source, key, value. The copied key makes the target -5 for
            // the lookup; with key and value copied it is -6 for the write. The original key has
            // to survive each round because lua_next continues from it.
            lua_pushvalue(L, -2);
            lua_rawget(L, -5);
            const bool own = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (!own) {
                lua_pushvalue(L, -2);
                lua_pushvalue(L, -2);
                lua_rawset(L, -6);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
    }
}

std::map<std::string, FunctionEntry*>* Registry::MapFor(ClassInfo* cls, Slot slot) const {
    switch (slot) {
    case Slot::Method:
        return &cls->methods;
    case Slot::Getter:
        return &cls->getters;
    case Slot::Setter:
        return &cls->setters;
    // Statics, constructors and static getters and setters share this one map, which is why
    // AddFunction prefixes the keys of the last two.
    default:
        return &cls->statics;
    }
}

int Registry::TableRefFor(ClassInfo* cls, Slot slot) const {
    switch (slot) {
    case Slot::Method:
        return cls->methodsRef;
    case Slot::Getter:
        return cls->gettersRef;
    case Slot::Setter:
        return cls->settersRef;
    case Slot::StaticGetter:
        return cls->staticGettersRef;
    case Slot::StaticSetter:
        return cls->staticSettersRef;
    case Slot::Static:
    case Slot::Constructor:
        return cls->classRef;
    }
    return LUA_NOREF;
}

void Registry::AddFunction(ClassInfo* cls, Slot slot, const std::string& name, detail::HolderBase* holder,
                           Overload ov) {
    holders_.emplace_back(holder);
    // Statics, getters and setters of one name live apart: key the map by slot.
    std::string key = name;
    // A static property "count" is stored as "get:count" and "set:count", so its setter is not
    // taken for an overload of its getter. The Lua tables are separate already and use the plain
    // name.
    if (slot == Slot::StaticGetter) {
        key = "get:" + name;
    } else if (slot == Slot::StaticSetter) {
        key = "set:" + name;
    }
    auto* map = MapFor(cls, slot);
    auto it = map->find(key);
    if (it != map->end()) {
        it->second->overloads.push_back(std::move(ov));
        return;
    }
    // Reached for a name this class has not defined itself. The closure stored below replaces one
    // inherited from the base, so a derived class hides the base's whole overload set under that
    // name and does not extend it.
    auto entry = std::make_unique<FunctionEntry>();
    entry->name = cls->fullName + "." + name;
    entry->overloads.push_back(std::move(ov));
    FunctionEntry* e = entry.get();
    entries_.push_back(std::move(entry));
    (*map)[key] = e;
    if (slot == Slot::Constructor) {
        cls->constructor = e;
    }
    lua_State* L = L_;
    lua_rawgeti(L, LUA_REGISTRYINDEX, TableRefFor(cls, slot));
    lua_pushlightuserdata(L, e);
    lua_pushcclosure(L, Trampoline, 1);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
    if (slot == Slot::Method || slot == Slot::Getter || slot == Slot::Setter) {
        Propagate(cls, slot, name);
    }
}

// Hands a member added after the classes were linked down to the derived ones. A class with its
// own definition stops the descent, so its subclasses keep that version.
void Registry::Propagate(ClassInfo* cls, Slot slot, const std::string& name) {
    lua_State* L = L_;
    for (ClassInfo* d : cls->derived) {
        auto* map = MapFor(d, slot);
        if (map->count(name)) {
            continue; // the derived class defines its own
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, TableRefFor(d, slot));
        lua_rawgeti(L, LUA_REGISTRYINDEX, TableRefFor(cls, slot));
        lua_getfield(L, -1, name.c_str());
        lua_setfield(L, -3, name.c_str());
        lua_pop(L, 2);
        Propagate(d, slot, name);
    }
}

void Registry::AddMember(ClassInfo* cls, MemberInfo info) {
    cls->members.push_back(std::move(info));
}

// Lua calls fn directly, without Trampoline, so there is no overload choice and fn reads and
// checks its own arguments.
void Registry::AddRawMethod(ClassInfo* cls, const std::string& name, lua_CFunction fn, bool isStatic) {
    lua_State* L = L_;
    const Slot slot = isStatic ? Slot::Static : Slot::Method;
    lua_rawgeti(L, LUA_REGISTRYINDEX, TableRefFor(cls, slot));
    lua_pushcfunction(L, fn);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
    // Keep a placeholder entry so derived classes see the name as defined here.
    auto entry = std::make_unique<FunctionEntry>();
    entry->name = cls->fullName + "." + name;
    (*MapFor(cls, slot))[name] = entry.get();
    entries_.push_back(std::move(entry));
    cls->members.push_back(
        MemberInfo{name, isStatic ? MemberKind::StaticMethod : MemberKind::Method, "(...)", true, false});
    if (!isStatic) {
        Propagate(cls, slot, name);
    }
}

// Reaches the classes already derived from this one by recursion; those linked later get it from
// SetBase. The scan of members keeps a repeated call from listing "==" twice.
void Registry::SetEquality(ClassInfo* cls) {
    cls->hasEquality = true;
    lua_State* L = L_;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, eqRef_); // one function for all: Lua compares across classes only then
    lua_setfield(L, -2, "__eq");
    lua_pop(L, 1);
    bool described = false;
    for (const MemberInfo& m : cls->members) {
        described = described || (m.kind == MemberKind::Operator && m.name == "==");
    }
    if (!described) {
        cls->members.push_back(
            MemberInfo{"==", MemberKind::Operator, "(object, object) -> bool", true, false});
    }
    for (ClassInfo* d : cls->derived) {
        SetEquality(d);
    }
}

void Registry::SetRawField(ClassInfo* cls, const std::string& name, lua_Number value) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, cls->classRef);
    lua_pushstring(L_, name.c_str());
    lua_pushnumber(L_, value);
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
}

// Pushes onto the main state the registry was built with, not onto a coroutine, and leaves one
// value for the caller to pop.
void Registry::PushClassTable(ClassInfo* cls) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, cls->classRef);
}

const ClassInfo* Registry::FindClass(const std::string& fullName) const {
    auto it = byName_.find(fullName);
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::FindClass(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Registry::classes() const {
    std::vector<const ClassInfo*> out;
    for (auto& c : classes_) {
        out.push_back(c.get());
    }
    return out;
}

// Lists the class's own members first, then those of each base in turn, so an overridden member
// appears once per class that defines it. An unknown name gives an empty list.
std::vector<MemberInfo> Registry::Describe(const std::string& fullName) const {
    std::vector<MemberInfo> out;
    for (const ClassInfo* c = FindClass(fullName); c; c = c->base) {
        out.insert(out.end(), c->members.begin(), c->members.end());
    }
    return out;
}

void Registry::BindValueTypes() {
    // Indexed by ValueKind, so the order here must match the enumerators. The global table of that
    // name itself serves as the metatable of the values.
    static const char* names[] = {"Vector2", "Vector3", "Vector4", "Quaternion", "Color", "Rect"};
    for (int i = 0; i < static_cast<int>(ValueKind::Count); ++i) {
        // Allows binding again after scripts replace the globals: the old reference is released
        // first, and a kind whose global is not a table ends up unbound.
        if (valueMeta_[i] >= 0) {
            luaL_unref(L_, LUA_REGISTRYINDEX, valueMeta_[i]);
            valueMeta_[i] = LUA_NOREF;
        }
        lua_getglobal(L_, names[i]);
        if (lua_istable(L_, -1)) {
            valueMeta_[i] = luaL_ref(L_, LUA_REGISTRYINDEX);
        } else {
            lua_pop(L_, 1);
        }
    }
}

bool Registry::valueTypesBound() const {
    for (int r : valueMeta_) {
        if (r < 0) {
            return false;
        }
    }
    return true;
}

const ClassInfo* Registry::ResolveDynamic(engine::Object* o, const std::type_info& staticType) {
    const std::type_info& dyn = typeid(*o);
    if (const ClassInfo* c = FindClass(dyn)) {
        return c;
    }
    // The static type is part of the key because the same object can resolve differently depending
    // on the type it is pushed as.
    const auto key = std::make_pair(std::type_index(dyn), std::type_index(staticType));
    auto memo = dynamicMemo_.find(key);
    if (memo != dynamicMemo_.end()) {
        return memo->second;
    }
    // Unregistered type: the deepest registered engine class it is an instance of, among those
    // that refine the type it was pushed as (when that one is registered).
    const ClassInfo* pushedAs = FindClass(staticType);
    const ClassInfo* best = pushedAs;
    // Depth counts the steps to the root: with Object, Component and Button in a chain they are 0,
    // 1 and 2, so Button wins if the object is an instance of all three. Starting at -1 lets even
    // a root class be chosen.
    int bestDepth = -1;
    for (auto& [cls, isInstance] : isInstance_) {
        if ((pushedAs && !cls->IsA(pushedAs)) || !isInstance(o)) {
            continue;
        }
        int depth = 0;
        for (const ClassInfo* c = cls; c->base; c = c->base) {
            ++depth;
        }
        if (depth > bestDepth) {
            best = cls;
            bestDepth = depth;
        }
    }
    if (!best) {
        best = FindClass(typeid(engine::Object));
    }
    dynamicMemo_[key] = best;
    return best;
}

void Registry::PushObject(lua_State* L, engine::Object* o, const std::type_info& staticType) {
    if (engine::IsNull(o)) {
        lua_pushnil(L);
        return;
    }
    engine::Ref<engine::Object> handle(o);
    if (!handle) {
        lua_pushnil(L); // not owned by the engine: nothing would keep the handle valid
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, cacheRef_);
    lua_pushlightuserdata(L, o);
    lua_rawget(L, -2);
    // The cache is keyed by address, and a new object may occupy the address of a destroyed one.
    // The old box's handle then no longer yields o, so the entry is ignored and overwritten below.
    if (Box* b = ToBox(L, -1); b && b->handle.get() == o) {
        const ClassInfo* want = FindClass(staticType);
        // The class only ever moves to a more derived one. Changing the metatable in place
        // upgrades the userdata scripts already hold, so identity is kept. Pushing the object as a
        // base type later changes nothing.
        if (want && !b->cls->IsA(want) && want->IsA(b->cls)) {
            b->cls = want; // pushed before as a base type: give it the richer class
            lua_rawgeti(L, LUA_REGISTRYINDEX, want->metatableRef);
            lua_setmetatable(L, -2);
        }
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    const ClassInfo* cls = ResolveDynamic(o, staticType);
    void* mem = lua_newuserdata(L, sizeof(Box));
    Box* b = new (mem) Box();
    b->cls = cls;
    b->handle = handle;
    // Assets have no scene to own them: a script that holds one (a texture it made, a sprite it
    // was handed) keeps it alive until the script lets go of it.
    if (dynamic_cast<engine::Asset*>(o)) {
        b->owner = o->shared_from_this();
    }
    // The metatable is attached only once the Box is fully built, since from then on the collector
    // may run BoxGc on it. The raw write below enters the box in the cache under its address, and
    // removing the cache table leaves just the box on the stack.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, o);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// Nothing is cached, so pushing one pointer twice gives two userdata, which compare equal only if
// the class has equality. The owner is held by the box until it is collected; with an empty owner
// the caller must keep p alive for as long as scripts may use it.
void Registry::PushPlain(lua_State* L, void* p, const std::type_info& type, std::shared_ptr<void> owner) {
    const ClassInfo* cls = FindClass(type);
    if (!cls) {
        throw ArgumentError("type " + detail::TypeLabel(type) + " is not registered with the binding layer");
    }
    void* mem = lua_newuserdata(L, sizeof(Box));
    Box* b = new (mem) Box();
    b->cls = cls;
    b->ptr = p;
    b->owner = std::move(owner);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
    lua_setmetatable(L, -2);
}

} // namespace lua
