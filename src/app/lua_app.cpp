// The script-visible surface of the message facade: scripts hold and compare manager references,
// so Base and Manager are known to them with their equality operator and nothing else. The facade
// itself stays out of the scripts' reach.
#include "app/lua_app.h"

#include "app/Base.h"
#include "app/Manager.h"
#include "engine/core/Component.h"
#include "lua/Registry.h"

void RegisterApp(lua::Registry& reg) {
    reg.Class<Base>("Base").Base<engine::Behaviour>().Equality();
    reg.Class<Manager>("Manager").Base<Base>().Equality();
}
