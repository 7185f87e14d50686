#pragma once
// The UI event system: reads the engine's input each frame, ray casts every pointer into the UI
// and sends pointer enter/exit, down, up, click, drag and drop events to the objects under it.
// The first enabled event system is the current one; only it processes input.
//
// Touches are processed when any are present, the mouse (left button) otherwise. A press goes to
// the nearest handler of pointer-down (or of click) above the object hit; a release over the same
// click handler clicks it. A drag starts once the pointer moved pixelDragThreshold pixels from
// where it was pressed, and then cancels the click.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class FieldVisitor;

class EventSystem : public Behaviour {
public:
    EventSystem();
    ~EventSystem() override;
    std::string typeName() const override { return "EventSystem"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    static EventSystem* current();

    int pixelDragThreshold = 10;
    // Two presses closer than this (seconds, unscaled) count as a double click.
    float multiClickTime = 0.3f;

    // Every hit under the pointer over all active raycasters, topmost first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    std::vector<RaycastResult> RaycastAll(Vec2 screenPosition) const;

    // Whether the pointer is over a UI element now. Mouse ids (negative) look at the mouse
    // position, finger ids at that finger's touch (false when the finger is not down).
    bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouseLeftId) const;

    SceneObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(SceneObject* object);

    // One round of input processing (what Update does); tests and tools may call it directly.
    void Process();

    // The state kept for a pointer, null when that pointer is not tracked.
    const PointerEventData* GetPointerData(int pointerId) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    PointerEventData& PointerData(int id, bool& created);
    void ProcessMouse();
    void ProcessTouches();
    void ProcessPointer(PointerEventData& data, Vec2 position, bool pressed, bool released);
    void ProcessPress(PointerEventData& data, bool pressed, bool released);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter);
    void DeselectIfSelectionChanged(SceneObject* current);
    RaycastResult FirstHit(const PointerEventData& data) const;

    std::map<int, PointerEventData> pointers_;
    Ref<SceneObject> selected_;
    bool selecting_ = false;
};

} // namespace engine
