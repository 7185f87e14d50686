#pragma once
// What the binding layer knows of a registered class: its names, its base, its members and the
// Lua tables that carry them. Also the userdata layout of a bound object.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

struct lua_State;

namespace lua {

class Registry;
struct ClassInfo;

// One way to call a bound function: its Lua argument count, a type test for overload choice and
// the call itself.
struct Overload {
    int arity = 0;         // Lua arguments, self included
    bool variadic = false; // the last parameter takes the rest (arity - 1 or more)
    int (*call)(lua_State*, const void* data) = nullptr;
    bool (*match)(lua_State*, int nargs) = nullptr;
    const void* data = nullptr;
    std::string signature; // "(int, string) -> bool"
};

// A named Lua-visible function with its overloads (methods, statics, getters, setters).
struct FunctionEntry {
    std::string name; // "Transform.SetParent", for messages
    std::vector<Overload> overloads;
};

enum class MemberKind { Constructor, Method, StaticMethod, Property, StaticProperty, EnumValue, Operator };

struct MemberInfo {
    std::string name;
    MemberKind kind = MemberKind::Method;
    std::string type; // signature of a method, value type of a property
    bool canRead = false;
    bool canWrite = false;
};

const char* MemberKindName(MemberKind kind);

struct ClassInfo {
    std::string fullName;  // "Ostrel.HexMap"
    std::string name;      // "HexMap"
    std::string nameSpace; // "Ostrel", empty for a global class
    const std::type_info* type = nullptr;
    ClassInfo* base = nullptr;
    void* (*upcast)(void*) = nullptr; // pointer to this class -> pointer to base
    std::vector<ClassInfo*> derived;
    bool engineObject = false; // held by weak handle
    bool isEnum = false;
    bool hasEquality = false;
    std::vector<MemberInfo> members;

    // Registry references of the Lua side.
    int metatableRef = -2;
    int methodsRef = -2;
    int gettersRef = -2;
    int settersRef = -2;
    int classRef = -2;
    int staticGettersRef = -2;
    int staticSettersRef = -2;

    std::map<std::string, FunctionEntry*> methods;
    std::map<std::string, FunctionEntry*> getters;
    std::map<std::string, FunctionEntry*> setters;
    std::map<std::string, FunctionEntry*> statics;
    FunctionEntry* constructor = nullptr;

    bool IsA(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c; c = c->base) {
            if (c == other) {
                return true;
            }
        }
        return false;
    }
    // Steps a pointer to this class up to `target` (a registered type of this class or a base).
    void* CastTo(void* p, const std::type_info& target) const {
        for (const ClassInfo* c = this; c; c = c->base) {
            if (*c->type == target) {
                return p;
            }
            if (!c->upcast) {
                return nullptr;
            }
            p = c->upcast(p);
        }
        return nullptr;
    }
    bool Derives(const std::type_info& target) const {
        for (const ClassInfo* c = this; c; c = c->base) {
            if (*c->type == target) {
                return true;
            }
        }
        return false;
    }
};

// The userdata of a bound object. Engine objects are held weakly (a destroyed one reads as null);
// plain objects are shared with their owner, or borrowed when `owner` is empty.
struct Box {
    static constexpr uint64_t kMagic = 0x766b7461426f7821ull;
    uint64_t magic = kMagic;
    const ClassInfo* cls = nullptr;
    void* ptr = nullptr; // plain objects: a pointer to an object of cls->type
    engine::Ref<engine::Object> handle;
    std::shared_ptr<void> owner;
};

// The box at `index`, or nullptr when the value is not a bound object.
Box* ToBox(lua_State* L, int index);

} // namespace lua
