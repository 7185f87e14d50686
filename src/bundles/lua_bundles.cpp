// The script-visible surface of the asset-bundle manager: its synchronous and asynchronous loads,
// the built-in resource folder, cancelling and unloading. Script callbacks of asynchronous loads
// are held by the manager's requests, called once and released; the task handle of a new load is
// an opaque value the scripts hand back to CancelLoadAsset.
#include "bundles/lua_bundles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/Manager.h"
#include "bundles/ResourceManager.h"
#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AudioMixer.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "engine/serial/ObjectTemplate.h"
#include "lua/LuaApi.h"
#include "lua/Registry.h"

namespace {

// A script function parameter: a function, or nil for none. Anything else does not match, so an
// overload taking a second name is told apart from one taking a callback.
struct ScriptFunction {
    lua::LuaRef ref;
};

} // namespace

namespace lua {

template <> struct HasOwnStack<ScriptFunction> : std::true_type {};

template <> struct Stack<ScriptFunction> {
    static ScriptFunction Check(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) {
            return {};
        }
        if (lua_type(L, index) != LUA_TFUNCTION) {
            detail::ArgError(L, index, "function");
        }
        return {LuaRef(L, index)};
    }
    static bool Is(lua_State* L, int index) {
        return lua_isnoneornil(L, index) || lua_type(L, index) == LUA_TFUNCTION;
    }
};

} // namespace lua

namespace Brimwork {

ScriptFunc MakeScriptFunc(lua::LuaRef func) {
    if (!func.valid()) {
        return {};
    }
    // Shared by the copies a std::function may make, so "once" holds for all of them.
    struct Once {
        lua::LuaRef fn;
        bool used = false;
    };
    auto once = std::make_shared<Once>(Once{std::move(func)});
    return [once](const ScriptRef* table, const ObjectList& objects) {
        if (once->used) {
            return;
        }
        once->used = true;
        if (table && *table) {
            const auto& self = *static_cast<const lua::LuaRef*>(table->get());
            once->fn.CallOnce(self, objects);
            return;
        }
        std::vector<lua::Arg> args;
        args.reserve(objects.size());
        for (const auto& o : objects) {
            args.emplace_back(o.get());
        }
        once->fn.InvokeOnce(args);
    };
}

ScriptRef MakeScriptTable(lua::LuaRef table) {
    if (!table.valid()) {
        return nullptr;
    }
    return std::make_shared<lua::LuaRef>(std::move(table));
}

} // namespace Brimwork

namespace {

using Brimwork::ObjectList;
using Brimwork::ResourceManager;
using RM = ResourceManager;

// Scripts only hold a load task's handle and give it back; nothing else is visible. Another
// folder may have registered the type already (timers hand out the same handles).
void RegisterTaskHandle(lua::Registry& reg) {
    if (reg.FindClass(typeid(engine::TaskHandle)) || reg.FindClass("TaskHandle")) {
        return;
    }
    reg.Class<engine::TaskHandle>("TaskHandle");
}

void RegisterLoads(lua::ClassBuilder<RM>& cls) {
    cls.Method("LoadAbSprite", &RM::LoadAbSprite)
        .Method("LoadAbTexture", &RM::LoadAbTexture)
        .Method("LoadAbText", &RM::LoadAbText)
        .Method("LoadAbAudioMixer", &RM::LoadAbAudioMixer)
        .Method("LoadAbMaterial", &RM::LoadAbMaterial)
        .Method("LoadAbAnimationClip", &RM::LoadAbAnimationClip)
        .Method("LoadAbAnimator", &RM::LoadAbAnimator)
        .Method("LoadAbFont", &RM::LoadAbFont)
        .Method("LoadAbXML", &RM::LoadAbXML);

    // (bundle, name) is the synchronous single load; (name, function) and (bundle, names,
    // function) are asynchronous. A name the manifest does not know raises on the asynchronous
    // forms and gives nil on the synchronous one.
    cls.Method("LoadAbPrefab", [](RM& m, const std::string& abName,
                                  const std::string& assetName) { return m.LoadAbPrefab(abName, assetName); })
        .Method("LoadAbPrefab",
                [](RM& m, const std::string& assetName, ScriptFunction func) {
                    m.LoadAbPrefab(assetName, Brimwork::MakeScriptFunc(std::move(func.ref)));
                })
        .Method("LoadAbPrefab", [](RM& m, const std::string& abName,
                                   const std::vector<std::string>& assetNames, ScriptFunction func) {
            return m.LoadAbPrefab(abName, assetNames, Brimwork::MakeScriptFunc(std::move(func.ref)));
        });

    cls.Method("LoadAbPrefabSync",
               [](RM& m, const std::string& assetName, ScriptFunction func) {
                   return m.LoadAbPrefabSync(assetName, Brimwork::MakeScriptFunc(std::move(func.ref)));
               })
        .Method("LoadAbPrefabSync", [](RM& m, const std::string& abName,
                                       const std::vector<std::string>& assetNames, ScriptFunction func) {
            return m.LoadAbPrefabSync(abName, assetNames, Brimwork::MakeScriptFunc(std::move(func.ref)));
        });

    cls.Method("LoadSprite", &RM::LoadSprite)
        .Method("LoadTexture", &RM::LoadTexture)
        .Method("LoadMaterial", &RM::LoadMaterial)
        .Method("LoadAnimationClip", &RM::LoadAnimationClip)
        .Method("CreateSprite", &RM::CreateSprite);
}

} // namespace

void RegisterBundles(lua::Registry& reg) {
    RegisterTaskHandle(reg);
    auto cls = reg.Class<RM>("Brimwork.ResourceManager").Base<Manager>();
    cls.Method("Initialize", [](RM& m, const std::string& manifestName, std::function<void()> initOK) {
        m.Initialize(manifestName, std::move(initOK));
    });
    RegisterLoads(cls);
    cls.Method("LoadText", &RM::LoadText)
        .Method("GetAllAbAssetNames", &RM::GetAllAbAssetNames)
        .Method("CancelLoadAsset",
                [](RM& m, const std::string& abName, std::optional<engine::TaskHandle> task) {
                    m.CancelLoadAsset(abName, std::move(task));
                })
        .Method("UnloadAssetBundle",
                [](RM& m, const std::string& abName, bool isThorough, std::optional<std::int32_t> count) {
                    m.UnloadAssetBundle(abName, isThorough, count.value_or(1));
                })
        .Method("UnloadPrefab", &RM::UnloadPrefab)
        .Method("DumpLoadedBundles", &RM::DumpLoadedBundles)
        .Method("UnloadUnusedAssets", &RM::UnloadUnusedAssets)
        .Method("GetFilesBy", &RM::GetFilesBy);
}
