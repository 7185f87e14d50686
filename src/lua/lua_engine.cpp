// The script-visible surface of the engine.
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/input/Input.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/system/Random.h"
#include "lua/EngineBindings.h"
#include "lua/LuaApi.h"
#include "lua/Registry.h"

namespace lua {

namespace {

using engine::Behaviour;
using engine::Component;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

// The class a script names: a class table (its "__name"), a System.Type or a text, full or short.
const ClassInfo* ClassArg(lua_State* L, int index) {
    // Reads the class in turn from a boxed TypeHandle, a table's "__name" or a text, and gives
    // null when no registered class fits. The index must be absolute (callers here pass 2),
    // because the key pushed below would shift a negative one.
    Registry* reg = Registry::Of(L);
    // A Box may hold an engine object or a plain value. Only a plain value whose C++ type is
    // exactly TypeHandle is read through ptr, so the cast below cannot hit another type. Other
    // boxes fall through to the name lookup.
    if (Box* b = ToBox(L, index); b && !b->cls->engineObject && *b->cls->type == typeid(TypeHandle)) {
        return static_cast<const TypeHandle*>(b->ptr)->info;
    }
    // Stays empty when the argument is neither a table nor a text, and also when a table has no
    // usable "__name". The two lookups below then run with the empty name.
    std::string name;
    if (lua_istable(L, index)) {
        lua_pushstring(L, "__name");
        // The raw read skips metamethods, so an __index on the class table is neither run nor able
        // to supply a name from elsewhere. It replaces the pushed key with the value, which is why
        // a single pop balances the stack.
        lua_rawget(L, index);
        if (lua_isstring(L, -1)) {
            name = lua_tostring(L, -1);
        }
        // The text was copied into `name` first. Once popped, the Lua string may be collected and
        // a pointer into it would no longer be valid.
        lua_pop(L, 1);
    } else if (lua_isstring(L, index)) {
        // lua_isstring also accepts numbers, and lua_tostring turns such an argument into text in
        // its stack slot: 12 is looked up as "12".
        name = lua_tostring(L, index);
    }
    // The registry's own lookup has priority over the scan of short names, so a class it finds
    // directly wins over another one whose `name` happens to be the same text.
    if (const ClassInfo* c = reg->FindClass(name)) {
        return c;
    }
    // A linear scan on the short name. When two classes share it, the first in the order of
    // classes() is taken, so a script that needs the other one has to name it in full.
    for (const ClassInfo* c : reg->classes()) {
        if (c->name == name) {
            return c;
        }
    }
    return nullptr;
}

// Turns argument 1 into the scene object to work on: a scene object is itself, a component stands
// for its owner. This lets the same raw functions serve both GameObject and Component. Null means
// no box, a handle that gives nothing, another kind of object, or a component without an owner;
// the callers raise that as a Lua error.
SceneObject* SelfObject(lua_State* L) {
    Box* box = ToBox(L, 1);
    engine::Object* o = box ? box->handle.get() : nullptr;
    if (!o) {
        return nullptr;
    }
    if (auto* so = dynamic_cast<SceneObject*>(o)) {
        return so;
    }
    if (auto* c = dynamic_cast<Component*>(o)) {
        return c->sceneObject();
    }
    return nullptr;
}

// Tests the class by pushing the component for a moment and asking the class of the resulting box,
// so a derived class matches its base: a Behaviour passes when Component is wanted. `want` must
// not be null, which the callers check first. The stack is left as it was found.
bool ComponentIs(lua_State* L, Component* c, const ClassInfo* want) {
    // Push resolves the registered class of the component's real type.
    Registry::Of(L)->PushObject(L, c, typeid(Component));
    Box* b = ToBox(L, -1);
    // Evaluated before the pop, while the pushed value is still on the stack and therefore cannot
    // be collected under `b`.
    const bool is = b && b->cls->IsA(want);
    lua_pop(L, 1);
    return is;
}

// Gives the first living match in the order of components(). The two failures differ: an unusable
// self raises an error, while a class that is not registered gives nil, just as a component that
// is not there does.
int GetComponent(lua_State* L) {
    SceneObject* so = SelfObject(L);
    if (!so) {
        // luaL_error does not return to this function; the `return` only satisfies the compiler
        // and shows that the path ends here.
        return luaL_error(L, "GetComponent: the object is destroyed or not a scene object");
    }
    const ClassInfo* want = ClassArg(L, 2);
    if (!want) {
        lua_pushnil(L);
        return 1;
    }
    for (const auto& c : so->components()) {
        // The list can still hold components that are no longer alive. They are skipped before the
        // class test, so a dead one is neither pushed nor returned.
        if (c->alive() && ComponentIs(L, c.get(), want)) {
            // Pushed again because ComponentIs popped its own copy.
            Registry::Of(L)->PushObject(L, c.get(), typeid(Component));
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

// Works like GetComponent but collects the matches instead of stopping at the first one. An
// unknown class leaves the list empty here rather than giving nil, so a script can loop over the
// result without a check.
int GetComponents(lua_State* L) {
    SceneObject* so = SelfObject(L);
    if (!so) {
        return luaL_error(L, "GetComponents: the object is destroyed or not a scene object");
    }
    const ClassInfo* want = ClassArg(L, 2);
    std::vector<engine::Ref<Component>> found;
    if (want) {
        for (const auto& c : so->components()) {
            if (c->alive() && ComponentIs(L, c.get(), want)) {
                found.emplace_back(c.get());
            }
        }
    }
    // The list is converted after the loop, when ComponentIs no longer pushes and pops. The value
    // returned by Push is handed to Lua as the number of results.
    return Stack<std::vector<engine::Ref<Component>>>::Push(L, std::move(found));
}

int GetComponentInChildren(lua_State* L) {
    SceneObject* so = SelfObject(L);
    if (!so) {
        return luaL_error(L, "GetComponentInChildren: the object is destroyed or not a scene object");
    }
    const ClassInfo* want = ClassArg(L, 2);
    // A missing third argument counts as false, so inactive objects are left out by default. Lua's
    // truth rule applies: only nil and false are false, so passing 0 includes the inactive ones.
    const bool includeInactive = lua_toboolean(L, 3) != 0;
    Component* found = nullptr;
    if (want) {
        // The wanted class is known only at run time and cannot be the template argument. The walk
        // therefore asks for plain Component and each result is tested against `want`; the first
        // match in the walk's order ends the search.
        for (Component* c : so->GetComponentsInChildren<Component>(includeInactive)) {
            if (ComponentIs(L, c, want)) {
                found = c;
                break;
            }
        }
    }
    Registry::Of(L)->PushObject(L, found, typeid(Component));
    return 1;
}

// Adds a component of a class the template registry can make: every engine component type once
// engine::RegisterEngineComponentTypes ran, and what other folders register. A derived transform
// (RectTransform) replaces the object's transform, which is how UI objects get theirs.
int AddComponent(lua_State* L) {
    SceneObject* so = SelfObject(L);
    if (!so) {
        return luaL_error(L, "AddComponent: the object is destroyed or not a scene object");
    }
    const ClassInfo* want = ClassArg(L, 2);
    // The template registry is searched by the full name, so a script may pass a short name and
    // still reach the type, as ClassArg has already resolved it.
    const engine::ComponentType* type = want ? engine::ComponentTypes::Find(want->fullName) : nullptr;
    // The name alone is not enough: the C++ type behind the template entry must be the one bound
    // to the Lua class. Otherwise an entry that merely shares the name would add a different
    // component. `want` cannot be null in the second test, because `type` would be null too.
    if (!type || type->type != std::type_index(*want->type)) {
        // Picks the text for the error message: the full name of a resolved class, else the text
        // the script passed, else the Lua type of the argument. lua_type is stricter than
        // lua_isstring, so an argument of 5 is reported as "number" and not as "5".
        const char* named = want ? want->fullName.c_str()
                                 : (lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaL_typename(L, 2));
        return luaL_error(L, "AddComponent: %s is not a component type that can be added", named);
    }
    Component* added = nullptr;
    std::shared_ptr<Component> made = type->make();
    if (auto t = std::dynamic_pointer_cast<Transform>(made)) {
        Transform* current = so->transform();
        // Asking for a plain Transform, or for the type the object already has, returns the
        // current transform and drops the new one. So an object with a RectTransform keeps it when
        // Transform is requested, and requesting RectTransform twice replaces the transform once.
        // typeid looks at the real type of *current, so `current` must not be null there.
        const bool keep = type->type == std::type_index(typeid(Transform)) ||
                          std::type_index(typeid(*current)) == type->type;
        added = keep ? current : so->ReplaceTransform(std::move(t));
    } else {
        // The cast above gave null in this branch, so `made` still has the new component and hands
        // it over to the object.
        added = so->AddComponent(std::move(made));
    }
    Registry::Of(L)->PushObject(L, added, typeid(Component));
    return 1;
}

// A copy of an object template (what the bundle loads give the scripts) or of a live object.
SceneObject* InstantiateCopy(engine::Object* original, engine::Transform* parent, bool worldPositionStays) {
    // Both kinds of original arrive as engine::Object, and the dynamic casts choose the matching
    // engine::Instantiate overload. The parent may be null, as in the one-argument script call.
    if (auto* t = dynamic_cast<engine::ObjectTemplate*>(original)) {
        return engine::Instantiate(*t, parent, worldPositionStays);
    }
    if (auto* o = dynamic_cast<SceneObject*>(original)) {
        return engine::Instantiate(*o, parent, worldPositionStays);
    }
    // A null original ends here too, since dynamic_cast of null gives null. So does a component:
    // its owner is not copied in its place.
    throw std::invalid_argument("Instantiate: the original is not an object template or a game object");
}

void RegisterObjects(Registry& reg) {
    // Entries that share a name are overloads with different arguments. The shorter Instantiate
    // forms fill in what is left out: no parent, and false for worldPositionStays.
    reg.Extend<engine::Object>()
        .Static("Instantiate", [](engine::Object* o) { return InstantiateCopy(o, nullptr, false); })
        .Static("Instantiate", [](engine::Object* o, engine::Transform* p) { return InstantiateCopy(o, p, false); })
        .Static("Instantiate",
                [](engine::Object* o, engine::Transform* p, bool stays) { return InstantiateCopy(o, p, stays); })
        .Static("Destroy", [](engine::Object* o) { engine::Engine::Destroy(o); })
        .Static("Destroy", [](engine::Object* o, float delay) { engine::Engine::Destroy(o, delay); })
        .Static("DestroyImmediate", [](engine::Object* o) { engine::Engine::DestroyImmediate(o); })
        .Static("DontDestroyOnLoad", [](SceneObject* o) { engine::Engine::KeepAcrossLoads(o); });
    // The raw methods read their arguments from the Lua stack themselves, because their result
    // depends on the class named at run time. `gameObject` returns the object itself, so a script
    // can ask for it without knowing whether it holds an object or a component. activeSelf has no
    // setter; SetActive is the way to change it.
    reg.Class<SceneObject>("GameObject")
        .Base<engine::Object>()
        .Ctor([] { return SceneObject::Create(); })
        .Ctor([](const std::string& name) { return SceneObject::Create(name); })
        .Property(
            "tag", [](const SceneObject& o) { return o.tag(); },
            [](SceneObject& o, const std::string& t) { o.setTag(t); })
        .Property("layer", &SceneObject::layer, &SceneObject::setLayer)
        .Property("activeSelf", &SceneObject::activeSelf)
        .Property("activeInHierarchy", &SceneObject::activeInHierarchy)
        .Property("transform", &SceneObject::transform)
        .Property("gameObject", [](SceneObject& o) { return &o; })
        .Method("SetActive", &SceneObject::SetActive)
        .Method("CompareTag", &SceneObject::CompareTag)
        .RawMethod("AddComponent", AddComponent)
        .RawMethod("GetComponent", GetComponent)
        .RawMethod("GetComponents", GetComponents)
        .RawMethod("GetComponentInChildren", GetComponentInChildren)
        .Static("Find", &SceneObject::Find)
        .Static("FindWithTag", &SceneObject::FindWithTag)
        .Static("FindGameObjectWithTag", &SceneObject::FindWithTag)
        .Static("FindGameObjectsWithTag", &SceneObject::FindAllWithTag)
        .Static("Destroy", [](engine::Object* o) { engine::Engine::Destroy(o); })
        .Static("Destroy", [](engine::Object* o, float delay) { engine::Engine::Destroy(o, delay); })
        .Static("DestroyImmediate", [](engine::Object* o) { engine::Engine::DestroyImmediate(o); })
        .Static("DontDestroyOnLoad", [](SceneObject* o) { engine::Engine::KeepAcrossLoads(o); });

    // Shares the three lookup functions with GameObject, which work here because SelfObject steps
    // from the component to its owner. AddComponent is bound on GameObject alone. The name getter
    // falls back to the component's own name when it has no owner, and `tag` is bound without a
    // setter.
    reg.Class<Component>("Component")
        .Base<engine::Object>()
        // A component is named after its object.
        .Property(
            "name", [](const Component& c) { return c.sceneObject() ? c.sceneObject()->name() : c.name(); },
            [](Component& c, const std::string& n) { c.setName(n); })
        .Property("gameObject", &Component::sceneObject)
        .Property("transform", &Component::transform)
        .Property("tag", [](const Component& c) { return c.tag(); })
        .Method("CompareTag", &Component::CompareTag)
        .RawMethod("GetComponent", GetComponent)
        .RawMethod("GetComponents", GetComponents)
        .RawMethod("GetComponentInChildren", GetComponentInChildren);

    // `enabled` is the component's own switch and can be written. isActiveAndEnabled is bound as a
    // getter only.
    reg.Class<Behaviour>("Behaviour")
        .Base<Component>()
        .Property("enabled", &Behaviour::enabled, &Behaviour::setEnabled)
        .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
}

void RegisterTransform(Registry& reg) {
    using Space = Transform::Space;
    // Registered ahead of the class because the Translate and Rotate overloads below take a Space
    // as their last argument.
    reg.Enum<Space>("Space").Value("World", Space::World).Value("Self", Space::Self);
    // Default arguments are not part of a function pointer, so methods with optional arguments get
    // one lambda for each argument count, and the shorter ones use the engine's defaults.
    // Assigning `parent` and calling SetParent with one argument make the same call. LookAt with a
    // Transform reads the target's position once and does not follow it afterwards.
    reg.Class<Transform>("Transform")
        .Base<Component>()
        .Property("position", &Transform::position, &Transform::setPosition)
        .Property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
        .Property("rotation", &Transform::rotation, &Transform::setRotation)
        .Property("localRotation", &Transform::localRotation, &Transform::setLocalRotation)
        .Property("localScale", &Transform::localScale, &Transform::setLocalScale)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("forward", &Transform::forward, &Transform::setForward)
        .Property("right", &Transform::right)
        .Property("up", &Transform::up)
        .Property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p); })
        .Property("root", &Transform::root)
        .Property("childCount", &Transform::childCount)
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", &Transform::Find)
        .Method("SetParent", [](Transform& t, Transform* p) { t.SetParent(p); })
        .Method("SetParent", [](Transform& t, Transform* p, bool stays) { t.SetParent(p, stays); })
        .Method("Translate", [](Transform& t, const Vec3& v) { t.Translate(v); })
        .Method("Translate", [](Transform& t, float x, float y, float z) { t.Translate(Vec3(x, y, z)); })
        .Method("Translate", [](Transform& t, const Vec3& v, Space s) { t.Translate(v, s); })
        .Method("Rotate", [](Transform& t, const Vec3& e) { t.Rotate(e); })
        .Method("Rotate", [](Transform& t, float x, float y, float z) { t.Rotate(Vec3(x, y, z)); })
        .Method("Rotate", [](Transform& t, const Vec3& e, Space s) { t.Rotate(e, s); })
        .Method("RotateAround", &Transform::RotateAround)
        .Method("LookAt", [](Transform& t, const Vec3& p) { t.LookAt(p); })
        .Method("LookAt", [](Transform& t, Transform& target) { t.LookAt(target.position()); })
        .Method("LookAt", [](Transform& t, const Vec3& p, const Vec3& up) { t.LookAt(p, up); })
        .Method("TransformPoint", &Transform::TransformPoint)
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint)
        .Method("TransformVector", &Transform::TransformVector)
        .Method("InverseTransformVector", &Transform::InverseTransformVector)
        .Method("TransformDirection", &Transform::TransformDirection)
        .Method("InverseTransformDirection", &Transform::InverseTransformDirection)
        .Method("SetPositionAndRotation", &Transform::SetPositionAndRotation)
        .Method("IsChildOf", &Transform::IsChildOf)
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("DetachChildren", &Transform::DetachChildren);
}

void RegisterStatics(Registry& reg) {
    using engine::Time;
    // The entries with one function are getters. Scripts can change only fixedDeltaTime and
    // timeScale, which also pass a setter.
    reg.Class<Time>("Time")
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("smoothDeltaTime", &Time::smoothDeltaTime)
        .StaticProperty("time", &Time::time)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
        .StaticProperty("fixedTime", &Time::fixedTime)
        .StaticProperty("frameCount", &Time::frameCount)
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::setFixedDeltaTime)
        .StaticProperty("timeScale", &Time::timeScale, &Time::setTimeScale);

    // Layer names and numbers from the engine's one layer table; names the table does not hold
    // give -1 (and add nothing to a mask).
    using engine::Layers;
    reg.Class<Layers>("LayerMask")
        .Static("NameToLayer", [](const std::string& name) { return Layers::NameToLayer(name); })
        .Static("LayerToName", [](int layer) { return Layers::LayerToName(layer); })
        .Static("GetMask", [](const VarArgs& names) {
            // One bit for each layer found: names on layers 0 and 5 give 1 | 32 = 33. With no
            // arguments, or only unknown names, the mask is 0.
            uint32_t mask = 0;
            for (const LuaRef& n : names.values) {
                const int layer = Layers::NameToLayer(n.As<std::string>());
                if (layer >= 0) {
                    // The unsigned 1 keeps the shift defined for layer 31, where a signed one
                    // would reach the sign bit. Layer numbers have to stay below 32.
                    mask |= 1u << layer;
                }
            }
            // Returned as a signed 32-bit number, so a mask with layer 31 reaches the script as a
            // negative value: that layer alone gives -2147483648.
            return static_cast<int32_t>(mask);
        });

    using engine::Platform;
    // The script names differ from the engine's enumerators (IPhonePlayer is IOS, OSXPlayer is
    // MacDesktop). Renaming an enumerator leaves scripts alone, while changing a text here breaks
    // scripts that use it. Application.platform returns this type.
    reg.Enum<Platform>("RuntimePlatform")
        .Value("Android", Platform::Android)
        .Value("IPhonePlayer", Platform::IOS)
        .Value("WindowsPlayer", Platform::WindowsDesktop)
        .Value("OSXPlayer", Platform::MacDesktop)
        .Value("LinuxPlayer", Platform::LinuxDesktop)
        .Value("WindowsEditor", Platform::WindowsEditor)
        .Value("OSXEditor", Platform::MacEditor)
        .Value("LinuxEditor", Platform::LinuxEditor);
    using engine::Reachability;
    reg.Enum<Reachability>("NetworkReachability")
        .Value("NotReachable", Reachability::None)
        .Value("ReachableViaCarrierDataNetwork", Reachability::Carrier)
        .Value("ReachableViaLocalAreaNetwork", Reachability::LocalNetwork);

    using engine::Application;
    // Scripts can write targetFrameRate and runInBackground; the other properties have no setter.
    // runInBackground goes straight to the shared application settings, so native code that reads
    // them sees the change.
    reg.Class<Application>("Application")
        .StaticProperty("platform", [] { return Application::platform(); })
        .StaticProperty("isMobilePlatform", &Application::isMobilePlatform)
        .StaticProperty("isEditor", &Application::isEditor)
        .StaticProperty("isPlaying", [] { return Application::isPlaying(); })
        .StaticProperty("persistentDataPath", [] { return Application::persistentDataPath(); })
        .StaticProperty("dataPath", [] { return Application::dataPath(); })
        .StaticProperty("streamingAssetsPath", [] { return Application::streamingAssetsPath(); })
        .StaticProperty("temporaryCachePath", [] { return Application::temporaryCachePath(); })
        .StaticProperty("version", [] { return Application::version(); })
        .StaticProperty("identifier", [] { return Application::identifier(); })
        .StaticProperty("internetReachability", [] { return Application::internetReachability(); })
        .StaticProperty(
            "targetFrameRate", [] { return Application::targetFrameRate(); },
            [](int fps) { Application::setTargetFrameRate(fps); })
        .StaticProperty(
            "runInBackground", [] { return Application::settings().runInBackground; },
            [](bool v) { Application::settings().runInBackground = v; })
        .Static("Quit", [] { Application::Quit(); });

    using engine::Screen;
    // The three-argument SetResolution exists so that such calls find an overload; its bool is
    // accepted and has no effect.
    reg.Class<Screen>("Screen")
        .StaticProperty("width", [] { return Screen::width(); })
        .StaticProperty("height", [] { return Screen::height(); })
        .StaticProperty("dpi", [] { return Screen::dpi(); })
        .StaticProperty(
            "sleepTimeout", [] { return Screen::sleepTimeout(); }, [](int v) { Screen::setSleepTimeout(v); })
        .Static("SetResolution", [](int w, int h) { Screen::SetResolution(w, h); })
        .Static("SetResolution", [](int w, int h, bool) { Screen::SetResolution(w, h); });

    using engine::Prefs;
    // Each getter comes in two forms: with the script's own default, or with the one that Prefs
    // declares.
    reg.Class<Prefs>("PlayerPrefs")
        .Static("GetInt", [](const std::string& k) { return Prefs::GetInt(k); })
        .Static("GetInt", [](const std::string& k, int d) { return Prefs::GetInt(k, d); })
        .Static("SetInt", &Prefs::SetInt)
        .Static("GetFloat", [](const std::string& k) { return Prefs::GetFloat(k); })
        .Static("GetFloat", [](const std::string& k, float d) { return Prefs::GetFloat(k, d); })
        .Static("SetFloat", &Prefs::SetFloat)
        .Static("GetString", [](const std::string& k) { return Prefs::GetString(k); })
        .Static("GetString",
                [](const std::string& k, const std::string& d) { return Prefs::GetString(k, d); })
        .Static("SetString", &Prefs::SetString)
        .Static("HasKey", &Prefs::HasKey)
        .Static("DeleteKey", &Prefs::DeleteKey)
        .Static("DeleteAll", &Prefs::DeleteAll)
        .Static("Save", &Prefs::Save);

    // An empty local type that is never instantiated. It gives the registry a C++ type to bind the
    // "Debug" table to, as the logging goes to static functions of engine::Log.
    struct Debug {};
    reg.Class<Debug>("Debug")
        .Static("Log", [](const std::string& s) { engine::Log::Info(s); })
        .Static("LogWarning", [](const std::string& s) { engine::Log::Warning(s); })
        .Static("LogError", [](const std::string& s) { engine::Log::Error(s); });

    // Whole numbers take the integer form (upper bound excluded), others the float form.
    using engine::Random;
    // Lua has no separate integer here, so the value of the numbers decides, not how they are
    // written: Range(1, 4) gives 1, 2 or 3, and 1.0 counts as whole. Range(0, 1) therefore always
    // gives 0; for a fraction a script reads `value` or passes a bound that is not whole.
    reg.Class<Random>("Random")
        .Static("Range", [](int a, int b) { return Random::Range(a, b); })
        .Static("Range", [](float a, float b) { return Random::Range(a, b); })
        .StaticProperty("value", &Random::value)
        .Static("InitState", [](int seed) { Random::InitState(static_cast<uint32_t>(seed)); });
}

void RegisterInput(Registry& reg) {
    using engine::KeyCode;
    // The builder is kept in a variable because the values are added from a table and three loops
    // instead of one chain.
    auto keys = reg.Enum<KeyCode>("KeyCode");
    const std::pair<const char*, KeyCode> named[] = {
        {"None", KeyCode::None},
        {"Escape", KeyCode::Escape},
        {"Return", KeyCode::Return},
        {"Space", KeyCode::Space},
        {"Backspace", KeyCode::Backspace},
        {"Tab", KeyCode::Tab},
        {"LeftArrow", KeyCode::LeftArrow},
        {"RightArrow", KeyCode::RightArrow},
        {"UpArrow", KeyCode::UpArrow},
        {"DownArrow", KeyCode::DownArrow},
        {"LeftShift", KeyCode::LeftShift},
        {"RightShift", KeyCode::RightShift},
        {"LeftControl", KeyCode::LeftControl},
        {"RightControl", KeyCode::RightControl},
        {"LeftAlt", KeyCode::LeftAlt},
        {"RightAlt", KeyCode::RightAlt},
        {"Mouse0", KeyCode::Mouse0},
        {"Mouse1", KeyCode::Mouse1},
        {"Mouse2", KeyCode::Mouse2},
    };
    for (auto [name, key] : named) {
        keys.Value(name, key);
    }
    // Runs from i = 0, "A", to i = 25, "Z" as KeyCode::A + 25. This relies on the letter
    // enumerators being consecutive; inserting one between them would shift the names after it.
    for (int i = 0; i < 26; ++i) {
        keys.Value(std::string(1, static_cast<char>('A' + i)),
                   static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i));
    }
    // "Alpha0" to "Alpha9" under the same rule: the ten digit enumerators must follow one another
    // from Alpha0.
    for (int i = 0; i < 10; ++i) {
        keys.Value("Alpha" + std::to_string(i), static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i));
    }
    // The name counts from 1 and the offset from 0: i = 0 is "F1" at F1 + 0, i = 11 is "F12" at F1
    // + 11.
    for (int i = 0; i < 12; ++i) {
        keys.Value("F" + std::to_string(i + 1), static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i));
    }

    using engine::TouchPhase;
    // Registered before Touch, whose `phase` property gives one of these values.
    reg.Enum<TouchPhase>("TouchPhase")
        .Value("Began", TouchPhase::Began)
        .Value("Moved", TouchPhase::Moved)
        .Value("Stationary", TouchPhase::Stationary)
        .Value("Ended", TouchPhase::Ended)
        .Value("Canceled", TouchPhase::Canceled);

    using engine::Touch;
    reg.Class<Touch>("Touch")
        .Property("fingerId", &Touch::fingerId)
        .Property("position", &Touch::position)
        .Property("rawPosition", &Touch::rawPosition)
        .Property("deltaPosition", &Touch::deltaPosition)
        .Property("deltaTime", &Touch::deltaTime)
        .Property("tapCount", &Touch::tapCount)
        .Property("phase", &Touch::phase);

    using engine::Input;
    // Taking an address such as &Input::GetKey works while the name has a single overload. Adding
    // a second one in the engine makes it ambiguous, and the entry then needs a lambda, as in the
    // Transform bindings.
    reg.Class<Input>("Input")
        .Static("GetKey", &Input::GetKey)
        .Static("GetKeyDown", &Input::GetKeyDown)
        .Static("GetKeyUp", &Input::GetKeyUp)
        .Static("GetMouseButton", &Input::GetMouseButton)
        .Static("GetMouseButtonDown", &Input::GetMouseButtonDown)
        .Static("GetMouseButtonUp", &Input::GetMouseButtonUp)
        .Static("GetTouch", &Input::GetTouch)
        .Static("GetAxis", &Input::GetAxis)
        .Static("GetAxisRaw", &Input::GetAxisRaw)
        .StaticProperty("mousePosition", &Input::mousePosition)
        .StaticProperty("mouseScrollDelta", &Input::mouseScrollDelta)
        .StaticProperty("touchCount", &Input::touchCount)
        .StaticProperty("touchSupported", &Input::touchSupported)
        .StaticProperty("anyKey", &Input::anyKey)
        .StaticProperty("anyKeyDown", &Input::anyKeyDown)
        .StaticProperty("multiTouchEnabled", &Input::multiTouchEnabled, &Input::setMultiTouchEnabled);
}

} // namespace

// RegisterObjects goes first because it registers Component, which RegisterTransform names as the
// base of Transform. New groups that derive from these classes belong after it.
void RegisterEngine(Registry& reg) {
    RegisterObjects(reg);
    RegisterTransform(reg);
    RegisterStatics(reg);
    RegisterInput(reg);
    RegisterEngineAssets(reg);
    RegisterEngineUi(reg);
}

} // namespace lua
