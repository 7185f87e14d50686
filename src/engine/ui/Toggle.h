#pragma once
// An on/off control. Clicking flips it; its graphic shows while it is on. In a toggle group,
// turning one on turns the others off, and the last one on stays on unless the group allows
// switching all off.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class FieldVisitor;

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Toggle();
    ~Toggle() override;
    std::string typeName() const override { return "Toggle"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    bool isOn() const { return isOn_; }
    // Fires onValueChanged when the value changes.
    void setIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const;
    void setGroup(ToggleGroup* g);

    // Shown while on.
    Graphic* graphic() const;
    void setGraphic(Graphic* g);

    UiEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(bool on, bool sendCallback);
    void PlayEffect();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
    Ref<Graphic> graphic_;
};

} // namespace engine
