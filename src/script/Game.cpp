/*
 * Ties the scripts' life to a scene object: Awake starts LuaManager before it loads GameFromEditor
 * and calls Init, and OnDestroy calls the script's own OnDestroy before Close, while the state is
 * still open.
 */
#include "script/Game.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "script/LuaManager.h"
#include "script/StartUpPlan.h"
#include "script/Util.h"

namespace Brimwork {

void Game::Awake() {
    StartUpPlan::AddEditorManagers();
    LuaManager* lua = sceneObject()->GetComponent<LuaManager>();
    if (!lua) {
        engine::Log::Error("Game: no LuaManager on its object");
        return;
    }
    lua->InitStart();
    lua->DoFile("Logic/GameFromEditor");
    Util::CallMethod("GameFromEditor", "Init");
}

void Game::OnDestroy() {
    Util::CallMethod("GameFromEditor", "OnDestroy");
    if (LuaManager* lua = sceneObject() ? sceneObject()->GetComponent<LuaManager>() : nullptr) {
        lua->Close();
    }
    engine::Log::Info("~GameManager was destroyed");
}

} // namespace Brimwork
