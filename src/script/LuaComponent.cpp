/*
 * Turns a list of script names into Lua module tables and passes the object's life cycle on to
 * them. RunScripts loads each file through RunFile, which uses caches shared by all components,
 * then fills in the table's object fields and stores the module. Per-frame calls use functions
 * stored at that moment, while the other calls look the function up by name each time. Both go
 * through CallModules, which expects a script to destroy the component or swap its modules in
 * mid-call. OnDestroy drops the module list, and lookups that load nothing then return empty
 * references.
 */
#include "script/LuaComponent.h"

#include <exception>
#include <memory>

#include "app/AppFacade.h"
#include "app/ManagerName.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/FieldVisitor.h"
#include "lua/FileFinder.h"
#include "script/LuaAnimationEvent.h"
#include "script/LuaManager.h"

using Brimwork::LuaManager;

namespace {

// A missing field and a field of another type both come back as an empty reference, so callers
// need to test only valid().
lua::LuaRef FunctionField(const lua::LuaRef& table, const char* key) {
    lua::LuaRef f = table.Get(key);
    return f.isFunction() ? f : lua::LuaRef();
}

// "ui/panels/Login" gives "Login", a name without a slash is returned whole, and one ending in a
// slash gives an empty text.
std::string AfterLastSlash(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

LuaComponent::~LuaComponent() = default;

LuaManager& LuaComponent::Host() {
    LuaManager* host = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    if (!host) {
        throw lua::Error("LuaComponent: there is no LuaManager to run the scripts");
    }
    return *host;
}

// Every file is run before the first script Awake is called, so an Awake can already find the
// tables of scripts later in the list.
void LuaComponent::Awake() {
    RunScripts();
    CallEach("Awake");
}

void LuaComponent::Start() {
    CallEach("Start");
}

void LuaComponent::Update() {
    // Uses the function stored by RunScripts: assigning a new Update to the table later does not
    // change what is called here.
    CallModules([](const LuaModule& m) { return m.luaUpdate; }, nullptr);
}

void LuaComponent::LateUpdate() {
    CallModules([](const LuaModule& m) { return m.luaLateUpdate; }, nullptr);
}

void LuaComponent::FixedUpdate() {
    CallModules([](const LuaModule& m) { return m.luaFixedUpdate; }, nullptr);
}

bool LuaComponent::Gone() const {
    return !alive() || engine::IsNull(sceneObject());
}

template <class Pick> void LuaComponent::CallModules(Pick pick, const std::vector<lua::Arg>* args) {
    // Indexes and copies, never references into the list: the function may destroy this component
    // or its object (OnDestroy then drops the modules), or replace the modules while it runs.
    for (size_t i = 0; m_luaModules && i < m_luaModules->size(); ++i) {
        const LuaModule& m = (*m_luaModules)[i];
        const lua::LuaRef table = m.luaTable;
        if (!table.valid()) {
            continue; // no table, or the host's state is closed
        }
        // Must follow the table check, because some pick functions read a field of that table.
        const lua::LuaRef fn = pick(m);
        if (!fn.valid()) {
            continue;
        }
        // With null args the module's own table is the single argument, which suits functions
        // declared with a colon. Given args are passed as they are, without the table in front.
        fn.Invoke(args ? *args : std::vector<lua::Arg>{lua::Arg(table)});
        if (Gone()) {
            return;
        }
    }
}

void LuaComponent::OnDestroy() {
    if (!m_luaModules) {
        return;
    }
    // Every module lets go of its references, also when an earlier OnDestroy raised; the modules
    // after a failing one are not called, and the failure goes on to the engine.
    std::exception_ptr failure;
    // With three modules of which the second raises, the first two are called, the third is only
    // released, and the error leaves after the list is gone.
    for (LuaModule& m : *m_luaModules) {
        if (!failure && m.luaTable.valid()) {
            try {
                lua::LuaRef fn = FunctionField(m.luaTable, "OnDestroy");
                if (fn.valid()) {
                    fn.InvokeOnce({m.luaTable});
                }
            } catch (...) {
                failure = std::current_exception();
            }
        }
        m.ReleaseFunctions();
        m.luaTable.Release();
    }
    m_luaModules.reset();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void LuaComponent::CallEach(const char* name) {
    CallModules([name](const LuaModule& m) { return FunctionField(m.luaTable, name); }, nullptr);
}

void LuaComponent::RunScripts() {
    m_luaModules = std::vector<LuaModule>{};
    LuaManager& host = Host();
    // A copy, because a running script may replace m_luaScripts, which would invalidate the loop.
    const std::vector<std::string> scripts = m_luaScripts;
    for (const std::string& name : scripts) {
        LuaModule m;
        m.name = name;
        m.luaTable = RunFile(host, name);
        if (Gone()) {
            return; // the script destroyed its own object; OnDestroy already let the modules go
        }
        if (m.luaTable.valid()) {
            // Set only after the file and its "new" have run, so neither can read these fields
            // yet; "new" receives the component instead.
            m.luaTable.SetField("gameObject", lua::Arg(sceneObject()));
            m.luaTable.SetField("transform", lua::Arg(transform()));
            lua::LuaRef members = m.luaTable.NewTable();
            m.luaTable.SetField("members", lua::Arg(members));
            FillMembers(transform(), members);
            m.luaUpdate = FunctionField(m.luaTable, "Update");
            m.luaLateUpdate = FunctionField(m.luaTable, "LateUpdate");
            m.luaFixedUpdate = FunctionField(m.luaTable, "FixedUpdate");
        }
        // The list may have been dropped while the script ran, and adding to an absent one would
        // be undefined.
        if (!m_luaModules) {
            m_luaModules = std::vector<LuaModule>{};
        }
        // A script that gave no table is stored too, keeping modules in step with script names;
        // later calls pass over it.
        m_luaModules->push_back(std::move(m));
    }
}

lua::LuaRef LuaComponent::RunFile(LuaManager& host, const std::string& name) {
    if (name.empty()) {
        return {};
    }
    lua::State* state = host.GetLuaState();
    if (!state || !state->open()) {
        throw lua::Error("LuaComponent " + name + ": the Lua state is closed");
    }
    lua::LuaRef table;
    LuaManager::TableCache& tables = LuaManager::tableCaches();
    // A cached table whose Lua state has closed is no longer valid, so the file is run again and
    // the entry replaced.
    if (auto cached = tables.find(name); cached != tables.end() && cached->second.valid()) {
        table = cached->second;
    } else {
        LuaManager::FileCache& files = LuaManager::fileCaches();
        auto file = files.find(name);
        if (file == files.end()) {
            // A failed search is cached as well: while the entry stays, a missing name throws
            // again without another look at the disk.
            file = files.emplace(name, lua::FileFinder::Current().ReadFile(name)).first;
        }
        if (!file->second) {
            throw lua::Error("cannot open " + name + ": no such script file");
        }
        std::vector<lua::LuaRef> results = state->RunChunk(*file->second, name);
        if (results.empty() || !results.front().isTable()) {
            engine::Log::Error("Lua脚本没有返回Table对象：" + name);
            return {};
        }
        table = results.front();
        // Only tables with "new" are shared, since each component gets its own instance from them.
        // Caching a plain table would let two components overwrite each other's gameObject and
        // members.
        if (FunctionField(table, "new").valid()) {
            tables[name] = table;
        }
    }
    lua::LuaRef make = FunctionField(table, "new");
    if (!make.valid()) {
        return table;
    }
    std::vector<lua::LuaRef> made = make.InvokeOnce({lua::Arg(this)});
    // Returning nothing is an error, while returning a value that is not a table just leaves the
    // module without one.
    if (made.empty()) {
        throw lua::Error("LuaComponent " + name + ": new returned nothing");
    }
    return made.front().isTable() ? made.front() : lua::LuaRef();
}

// Walks depth first and keys by object name, so of two marked objects with the same name the one
// visited last stays. A marked child that has its own script component is still listed; only its
// descendants are left out.
void LuaComponent::FillMembers(engine::Transform* parent, const lua::LuaRef& members) const {
    if (!parent) {
        return;
    }
    const int n = parent->childCount();
    for (int i = 0; i < n; ++i) {
        engine::Transform* child = parent->GetChild(i);
        engine::SceneObject* object = child ? child->sceneObject() : nullptr;
        if (!object) {
            continue;
        }
        if (object->CompareTag("Member")) {
            members.SetField(object->name(), lua::Arg(object));
        }
        // A child with its own script component keeps its marked descendants for itself.
        if (child->childCount() > 0 && !object->GetComponent<LuaComponent>()) {
            FillMembers(child, members);
        }
    }
}

lua::LuaRef LuaComponent::GetLuaTable() {
    if (!m_luaModules || m_luaModules->empty()) {
        RunScripts();
    }
    // Looks at the first module alone: if its script gave no table the result is empty, even when
    // later modules have one.
    return m_luaModules->empty() ? lua::LuaRef() : m_luaModules->front().luaTable;
}

lua::LuaRef LuaComponent::GetLuaTable(const std::string& name) const {
    if (!m_luaModules) {
        return {};
    }
    for (const LuaModule& m : *m_luaModules) {
        // Only the stored name is shortened, so asking for "ui/Login" never matches; ask for
        // "Login".
        if (AfterLastSlash(m.name) == name) {
            return m.luaTable;
        }
    }
    return {};
}

lua::LuaRef LuaComponent::GetLuaMember(const std::string& name) const {
    if (!m_luaModules) {
        return {};
    }
    for (const LuaModule& m : *m_luaModules) {
        if (m.luaTable.valid()) {
            lua::LuaRef v = m.luaTable.Get(name);
            // If the field is 5 in the first module and a table in the second, this returns the
            // table, while GetLuaMemberObject returns 5.
            if (v.isTable()) {
                return v;
            }
        }
    }
    return {};
}

lua::LuaRef LuaComponent::GetLuaMemberObject(const std::string& name) const {
    if (!m_luaModules) {
        return {};
    }
    for (const LuaModule& m : *m_luaModules) {
        if (m.luaTable.valid()) {
            lua::LuaRef v = m.luaTable.Get(name);
            if (v.valid()) {
                return v;
            }
        }
    }
    return {};
}

void LuaComponent::CallLuaFunction(const std::string& funcName, const std::vector<lua::Arg>& args) {
    CallModules([&funcName](const LuaModule& m) { return FunctionField(m.luaTable, funcName.c_str()); }, &args);
}

namespace {

// Marks the tables this component hands to the panel manager, so that ScriptTable never reads an
// opaque value of another PanelScript as a script reference.
struct PanelTableDeleter {
    void operator()(lua::LuaRef* ref) const { delete ref; }
};

} // namespace

Brimwork::PanelScript::Table LuaComponent::PanelTable(const std::string& name) {
    lua::LuaRef table = GetLuaTable(name);
    if (!table.valid()) {
        return nullptr;
    }
    return Table(new lua::LuaRef(std::move(table)), PanelTableDeleter{});
}

void LuaComponent::PanelNotify(const std::string& function) {
    // Must come first: it may run the scripts, and CallLuaFunction does nothing while there are no
    // modules.
    const lua::LuaRef first = GetLuaTable();
    CallLuaFunction(function, {lua::Arg(first)});
}

lua::LuaRef LuaComponent::ScriptTable(const Table& table) {
    // get_deleter gives null unless the pointer was made with this exact deleter type, so the cast
    // below is reached only for tables from PanelTable.
    if (!table || std::get_deleter<PanelTableDeleter>(table) == nullptr) {
        return {};
    }
    return *static_cast<const lua::LuaRef*>(table.get());
}

void LuaComponent::Visit(engine::FieldVisitor& v) {
    // The text is the key in stored templates, so changing it would lose their script lists. The
    // modules are run-time state and are not visited.
    v.Field("m_luaScripts", m_luaScripts);
}

void LuaComponent::RegisterComponentTypes() {
    // The look-up lets this be called repeatedly without registering a type twice.
    if (!engine::ComponentTypes::Find("LuaComponent")) {
        engine::ComponentTypes::Register<LuaComponent>("LuaComponent");
    }
    if (!engine::ComponentTypes::Find("LuaAnimationEvent")) {
        engine::ComponentTypes::Register<LuaAnimationEvent>("LuaAnimationEvent");
    }
}
