/*
 * Turns an engine animation event into a call of a script function. ReceiveAnimationEvent answers
 * false for other event names; a matching one goes to OnAnimationEvent, which throws lua::Error
 * when no receiver or function is found.
 */
#include "script/LuaAnimationEvent.h"

#include "engine/assets/AnimationClip.h"
#include "engine/core/SceneObject.h"
#include "lua/Error.h"
#include "script/LuaComponent.h"

void LuaAnimationEvent::OnAnimationEvent(int i) {
    LuaComponent* receiver = luaEventReceiver.get();
    if (!receiver) {
        for (engine::SceneObject* o = sceneObject(); o && !receiver; o = o->parentObject()) {
            receiver = o->GetComponent<LuaComponent>();
        }
        // A failed search stores null, so the next event searches again.
        luaEventReceiver = engine::Ref<LuaComponent>(receiver);
    }
    const std::string where = sceneObject() ? sceneObject()->name() : std::string("?");
    if (!receiver) {
        throw lua::Error("LuaAnimationEvent on " + where + ": no LuaComponent receives its animation events");
    }
    lua::LuaRef table = receiver->GetLuaTable();
    lua::LuaRef fn = table.valid() ? table.Get("OnAnimationEvent") : lua::LuaRef();
    if (!fn.isFunction()) {
        throw lua::Error("LuaAnimationEvent on " + where + ": the script table has no OnAnimationEvent");
    }
    // Only the integer is passed, not the table: a script function declared with a colon would get
    // the number as self.
    fn.Invoke({i});
}

bool LuaAnimationEvent::ReceiveAnimationEvent(const std::string& functionName,
                                              const engine::AnimationEvent& event) {
    if (functionName != "OnAnimationEvent") {
        return false;
    }
    OnAnimationEvent(event.intParameter);
    return true;
}
