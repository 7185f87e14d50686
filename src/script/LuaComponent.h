#pragma once
// Binds script files to a scene object: runs each file, keeps the table it returns (or the
// instance its "new" makes), hands the table the object, its transform and its marked children,
// and calls the tables' Awake, Start, Update, LateUpdate, FixedUpdate and OnDestroy.
//
// Main thread only. A component outliving the Lua host's state makes no more calls into it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "lua/LuaRef.h"
#include "script/LuaModule.h"
#include "script/PanelScript.h"

namespace engine {
class FieldVisitor;
}

namespace Brimwork {
class LuaManager;
}

class LuaComponent : public engine::Behaviour, public Brimwork::PanelScript {
public:
    ~LuaComponent() override;
    std::string typeName() const override { return "LuaComponent"; }

    // Stored in the object template; the scripts may read and replace it.
    std::vector<std::string> m_luaScripts;
    // Absent until the scripts ran; absent again once the component is destroyed.
    std::optional<std::vector<LuaModule>> m_luaModules;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The first module's table, running the scripts first when there are no modules.
    lua::LuaRef GetLuaTable();
    // The table of the first module whose name, after its last "/", is `name`. Runs nothing.
    lua::LuaRef GetLuaTable(const std::string& name) const;
    // The first value of field `name`, in module order, that is a table.
    lua::LuaRef GetLuaMember(const std::string& name) const;
    // The first non-nil value of field `name`, in module order.
    lua::LuaRef GetLuaMemberObject(const std::string& name) const;
    // Calls `funcName` of every table that has it, with exactly `args`.
    void CallLuaFunction(const std::string& funcName, const std::vector<lua::Arg>& args);

    // The panel manager's view of the component. PanelTable hands out the table as a shared
    // lua::LuaRef (null when there is none); ScriptTable reads it back.
    Table PanelTable(const std::string& name) override;
    // Calls `function` of every table that has it, with the first table (GetLuaTable()).
    void PanelNotify(const std::string& function) override;
    // The script table behind a PanelTable result; empty for null and for tables that another
    // PanelScript implementation made.
    static lua::LuaRef ScriptTable(const Table& table);

    void Visit(engine::FieldVisitor& v);
    // Registers the stored forms of LuaComponent and LuaAnimationEvent with the template reader.
    static void RegisterComponentTypes();

private:
    void RunScripts();
    lua::LuaRef RunFile(Brimwork::LuaManager& host, const std::string& name);
    void FillMembers(engine::Transform* parent, const lua::LuaRef& members) const;
    // Calls the table function `name` of every module with the table as its argument.
    void CallEach(const char* name);
    // Calls the function `pick` gives for each module that has a table, with `args` (the module's
    // table when null); stops once the component or its object is destroyed.
    template <class Pick> void CallModules(Pick pick, const std::vector<lua::Arg>* args);
    bool Gone() const;
    static Brimwork::LuaManager& Host();
};
