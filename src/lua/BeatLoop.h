#pragma once
// The per-frame beat component: raises the update, late-update and fixed-update beats in the
// scripts by calling the base script's global Update(deltaTime, unscaledDeltaTime), LateUpdate()
// and FixedUpdate(fixedDeltaTime). The functions are looked up once, when the state is given.
#include "engine/core/Component.h"
#include "lua/LuaRef.h"

namespace lua {

class State;

class BeatLoop : public engine::Behaviour {
public:
    std::string typeName() const override { return "BeatLoop"; }

    void SetState(State* state);
    State* state() const { return state_; }

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Raise(const LuaRef& fn, const char* what, const std::vector<Arg>& args);

    State* state_ = nullptr;
    LuaRef update_;
    LuaRef lateUpdate_;
    LuaRef fixedUpdate_;
};

} // namespace lua
