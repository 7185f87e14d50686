// The script-visible surface of the shared utilities: Ostrel.Util (everything but the generic
// SubArray), DestroyCallback and Ostrel.ClientProfiler. The dispatcher, the task host, Ex, the
// input-field emoji filter component, download jobs, pools and containers stay host-side.
#include "common/lua_common.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "common/ClientProfiler.h"
#include "common/DestroyCallback.h"
#include "common/Util.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "lua/EngineBindings.h"
#include "lua/LuaApi.h"
#include "lua/Registry.h"

namespace {

using Action = DestroyCallback::Action;

// A destroy action handed to the scripts (reading OnDestoryCBs) is a C closure whose upvalue holds
// the action itself. Given back (to RemoveDestroyCallback, or in a list written to OnDestoryCBs)
// it is recognised and yields the same action, identity included.
constexpr const char* kActionMeta = "vkta.DestroyCallback.Action";

int CallAction(lua_State* L) {
    const auto* action = static_cast<const Action*>(lua_touserdata(L, lua_upvalueindex(1)));
    {
        std::string err;
        try {
            (*action)();
            return 0;
        } catch (const std::exception& ex) {
            err = ex.what();
        }
        lua_pushlstring(L, err.data(), err.size());
    }
    return lua_error(L);
}

int CollectAction(lua_State* L) {
    static_cast<Action*>(lua_touserdata(L, 1))->~Action();
    return 0;
}

void PushAction(lua_State* L, const Action& action) {
    void* mem = lua_newuserdata(L, sizeof(Action));
    new (mem) Action(action);
    if (luaL_newmetatable(L, kActionMeta)) {
        lua_pushcfunction(L, CollectAction);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, CallAction, 1);
}

Action CheckAction(lua_State* L, int index) {
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    if (lua_isnoneornil(L, index)) {
        return {};
    }
    if (lua_type(L, index) != LUA_TFUNCTION) {
        lua::detail::ArgError(L, index, "function");
    }
    if (lua_tocfunction(L, index) == CallAction && lua_getupvalue(L, index, 1) != nullptr) {
        Action copy = *static_cast<const Action*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return copy;
    }
    // A script function: the same function given twice must compare equal, so the identity is the
    // function's own address, kept valid by the reference the action holds (a live function's
    // address is never reused).
    auto ref = std::make_shared<lua::LuaRef>(L, index);
    std::shared_ptr<const void> identity(ref, lua_topointer(L, index));
    return Action([ref] { ref->Call(); }, std::move(identity));
}

// Util.Raycast(out hit) gives (hit?, RaycastHit): the record is there, empty, also on a miss.
int UtilRaycast(lua_State* L) {
    engine::RaycastHit hit;
    bool ok = false;
    {
        std::string err;
        try {
            ok = Ostrel::Util::Raycast(hit);
        } catch (const std::exception& ex) {
            err = lua::detail::ScriptErrorText(L, "Ostrel.Util.Raycast", ex);
        }
        if (!err.empty()) {
            lua_pushlstring(L, err.data(), err.size());
            err.clear();
            err.shrink_to_fit();
            return lua_error(L);
        }
    }
    lua_pushboolean(L, ok ? 1 : 0);
    lua::PushRaycastHit(L, ok ? hit : engine::RaycastHit{});
    return 2;
}

} // namespace

namespace lua {

// Script functions as destroy actions. Only this file converts the type; another file that did
// would need these specialisations too (moved into a header), or it would bind Action as a class.
template <> struct HasOwnStack<Action> : std::true_type {};

template <> struct Stack<Action> {
    static int Push(lua_State* L, const Action& action) {
        if (!action) {
            lua_pushnil(L);
        } else {
            PushAction(L, action);
        }
        return 1;
    }
    static Action Check(lua_State* L, int index) { return CheckAction(L, index); }
    static bool Is(lua_State* L, int index) {
        return lua_isnil(L, index) || lua_type(L, index) == LUA_TFUNCTION;
    }
};

} // namespace lua

void RegisterCommon(lua::Registry& reg) {
    using Ostrel::Util;
    reg.Class<Util>("Ostrel.Util")
        .Static("IsPointerOverUIObject", &Util::IsPointerOverUIObject)
        .Static("IsTouchOverUIObject", &Util::IsTouchOverUIObject)
        .RawStatic("Raycast", UtilRaycast)
        .Static("CommonRoateFromDir", &Util::CommonRoateFromDir)
        .Static("GetScreenRect", &Util::GetScreenRect)
        .Static("GetScreenPosition", &Util::GetScreenPosition)
        .Static("GetAnchoredPosition", &Util::GetAnchoredPosition)
        .Static("FormatRfc822Date", [] { return Util::FormatRfc822Date(); })
        .Static("EmojiFilter", &Util::EmojiFilter)
        .Static("ReadFile",
                [](const std::string& fileName) -> std::optional<lua::Bytes> {
                    std::optional<Util::Bytes> bytes = Util::ReadFile(fileName);
                    if (!bytes) {
                        return std::nullopt;
                    }
                    return lua::Bytes(bytes->data(), bytes->size());
                })
        .Static("SaveTexture", &Util::SaveTexture)
        .Static("SaveLightMap", &Util::SaveLightMap)
        // Sub-assets are an editor matter: whatever the scripts pass is accepted and ignored.
        .Static("SetSubAssets", [](const lua::VarArgs&) {})
        .Static("IsMobile", &Util::IsMobile)
        .Static("EncryptDES", &Util::EncryptDES)
        .Static("DecryptDES", &Util::DecryptDES);

    reg.Class<DestroyCallback>("DestroyCallback")
        .Base<engine::Behaviour>()
        .Property("OnDestoryCBs", &DestroyCallback::OnDestoryCBs)
        .Method("AddDestroyCallback", &DestroyCallback::AddDestroyCallback)
        .Method("RemoveDestroyCallback", &DestroyCallback::RemoveDestroyCallback)
        .Method("OnDestroy", &DestroyCallback::OnDestroy);

    using Ostrel::ClientProfiler;
    reg.Class<ClientProfiler>("Ostrel.ClientProfiler")
        .Static("BeginSample", [](std::int32_t id) { ClientProfiler::BeginSample(id); })
        .Static("BeginSample",
                [](std::int32_t id, const std::string& name) { ClientProfiler::BeginSample(id, name); })
        .Static("EndSample", &ClientProfiler::EndSample);
}
