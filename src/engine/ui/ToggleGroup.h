#pragma once
// Keeps at most one of its toggles on. Without allowSwitchOff one of them is always on once the
// group starts (the first registered one when none was).
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class FieldVisitor;

class Toggle;

class ToggleGroup : public Behaviour {
public:
    std::string typeName() const override { return "ToggleGroup"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Turns every other toggle off.
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // The toggle that is on, or nullptr.
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Turns the first toggle on when switching off is not allowed and none is on.
    void EnsureValidState();
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

    void Start() override { EnsureValidState(); }
    void OnEnable() override { EnsureValidState(); }

private:
    std::vector<Ref<Toggle>> toggles_;
};

} // namespace engine
