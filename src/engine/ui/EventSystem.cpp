/*
 * Turns mouse and touch input into handler calls on scene objects. Each frame the current system
 * takes the touches or else the mouse, finds the first object hit by the raycasters, and passes it
 * through press, hover and drag handling in that order. State that spans frames, such as the
 * pressed, dragged and hovered objects, lives in one PointerEventData per pointer id in pointers_.
 * Objects are kept as Refs and read again after handler calls, because a handler may destroy them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/UiCamera.h"

namespace engine {

namespace {
// Holds the enabled systems in the order they were enabled. The reset hook is registered once, on
// first use.
std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> list;
    static const bool hooked = [] {
        Engine::AddResetHook([] { list.clear(); });
        return true;
    }();
    (void)hooked;
    return list;
}

bool IsAncestorOrSelf(SceneObject* maybeParent, SceneObject* o) {
    for (; o; o = o->parentObject()) {
        if (o == maybeParent) {
            return true;
        }
    }
    return false;
}

// Finds the nearest object that is above, or is, both of them. For two siblings that is their
// parent; for separate trees, or when either is null, it is null.
SceneObject* CommonRoot(SceneObject* a, SceneObject* b) {
    for (SceneObject* x = a; x; x = x->parentObject()) {
        if (IsAncestorOrSelf(x, b)) {
            return x;
        }
    }
    return nullptr;
}
} // namespace

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

// The earliest enabled system that is still active wins. Update compares against it, so a second
// system stays idle and input is not handled twice.
EventSystem* EventSystem::current() {
    for (auto& ref : Systems()) {
        if (EventSystem* s = ref.get(); s && s->isActiveAndEnabled()) {
            return s;
        }
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& s = Systems();
    for (auto& ref : s) {
        if (ref.get() == this) {
            return;
        }
    }
    s.push_back(Ref<EventSystem>(this));
}

void EventSystem::OnDisable() {
    auto& s = Systems();
    s.erase(std::remove_if(s.begin(), s.end(),
                           [this](const Ref<EventSystem>& r) { return !r.get() || r.get() == this; }),
            s.end());
    // Pointers that were over something leave it.
    for (auto& [id, data] : pointers_) {
        HandlePointerExitAndEnter(data, nullptr);
    }
    // Cleared after the exit calls, which still need the pointer data.
    pointers_.clear();
}

void EventSystem::Update() {
    if (current() == this) {
        Process();
    }
}

// Collects the hits of the active raycasters and sorts them front to back, so the first result is
// what the pointer touches.
void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    for (BaseRaycaster* r : BaseRaycaster::All()) {
        r->Raycast(eventData, results);
    }
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        // Hits of different raycasters are first compared by camera depth, if both have a camera,
        // then by the raycasters' own priorities. Hits of the same raycaster go straight to layer,
        // order and depth.
        if (a.module != b.module) {
            UiCamera* ca = a.module->eventCamera();
            UiCamera* cb = b.module->eventCamera();
            if (ca && cb && ca != cb && ca->depth() != cb->depth()) {
                return ca->depth() > cb->depth();
            }
            if (a.module->sortOrderPriority() != b.module->sortOrderPriority()) {
                return a.module->sortOrderPriority() > b.module->sortOrderPriority();
            }
            if (a.module->renderOrderPriority() != b.module->renderOrderPriority()) {
                return a.module->renderOrderPriority() > b.module->renderOrderPriority();
            }
        }
        if (a.sortingLayer != b.sortingLayer) {
            return a.sortingLayer > b.sortingLayer;
        }
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder > b.sortingOrder;
        }
        if (a.depth != b.depth) {
            return a.depth > b.depth;
        }
        if (a.distance != b.distance) {
            // Unlike the values before it, a smaller distance comes first.
            return a.distance < b.distance;
        }
        return a.index < b.index;
    });
    // The index is a tie-breaker during the sort and is then rewritten to the final position.
    for (size_t i = 0; i < results.size(); ++i) {
        results[i].index = static_cast<int>(i);
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPosition) const {
    PointerEventData data;
    data.position = screenPosition;
    std::vector<RaycastResult> results;
    RaycastAll(data, results);
    return results;
}

// A negative id means the mouse. A fresh ray cast is made at the current position instead of
// reading the stored hover state; a finger that is not touching gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    if (pointerId < 0) {
        return !RaycastAll(Input::mousePosition().xy()).empty();
    }
    for (const Touch& t : Input::touches()) {
        if (t.fingerId == pointerId) {
            return !RaycastAll(t.position).empty();
        }
    }
    return false;
}

// Passing null clears the selection. A call made from inside a select or deselect handler is
// ignored.
void EventSystem::SetSelectedGameObject(SceneObject* object) {
    if (selecting_) {
        return; // a select handler that selects again would recurse
    }
    if (object == selected_.get()) {
        return;
    }
    selecting_ = true;
    SceneObject* old = selected_.get();
    // Stored before the handlers run, so both of them already see the new selection.
    selected_ = Ref<SceneObject>(object);
    if (old) {
        ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    }
    if (object) {
        ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    }
    selecting_ = false;
}

// Null for an unknown id. A touch's data is erased when the touch ends, so the pointer should not
// be kept across frames.
const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

PointerEventData& EventSystem::PointerData(int id, bool& created) {
    auto it = pointers_.find(id);
    created = it == pointers_.end();
    if (created) {
        it = pointers_.emplace(id, PointerEventData{}).first;
        it->second.pointerId = id;
    }
    return it->second;
}

RaycastResult EventSystem::FirstHit(const PointerEventData& data) const {
    std::vector<RaycastResult> results;
    RaycastAll(data, results);
    // Hits whose object is empty are passed over.
    for (auto& r : results) {
        if (r.gameObject) {
            return r;
        }
    }
    return RaycastResult{};
}

void EventSystem::Process() {
    // While there is a touch the mouse is not processed, so one action is not handled as two
    // pointers.
    if (Input::touchCount() > 0) {
        ProcessTouches();
    } else {
        ProcessMouse();
    }
}

void EventSystem::ProcessMouse() {
    bool created = false;
    PointerEventData& data = PointerData(PointerEventData::kMouseLeftId, created);
    const Vec2 pos = Input::mousePosition().xy();
    data.scrollDelta = Input::mouseScrollDelta();
    ProcessPointer(data, pos, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
    // Sent after ProcessPointer, so the scroll goes to the object under this frame's position.
    if (data.scrollDelta.sqrMagnitude() > 0.0f) {
        if (SceneObject* hit = data.pointerCurrentRaycast.gameObject.get()) {
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit,
                                                            [&](IScrollHandler& h) { h.OnScroll(data); });
        }
    }
}

void EventSystem::ProcessTouches() {
    const std::vector<Touch> touches = Input::touches();
    for (const Touch& t : touches) {
        bool created = false;
        PointerEventData& data = PointerData(t.fingerId, created);
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (created) {
            // ProcessPointer subtracts the stored position, so setting it first makes the first
            // delta zero.
            data.position = t.position; // no jump on the first sample
        }
        ProcessPointer(data, t.position, pressed, released);
        // A lifted finger hovers over nothing, so what it was over gets its exit calls before the
        // data is dropped. The next touch with this id starts fresh.
        if (released) {
            HandlePointerExitAndEnter(data, nullptr);
            pointers_.erase(t.fingerId);
        }
    }
}

// The delta has to be taken before the position is overwritten: from (10, 10) to (13, 14) it is
// (3, 4). On release the hover update is left to ProcessPress and there is no drag step.
void EventSystem::ProcessPointer(PointerEventData& data, Vec2 position, bool pressed, bool released) {
    data.Reset();
    data.delta = position - data.position;
    data.position = position;
    data.pointerCurrentRaycast = FirstHit(data);
    ProcessPress(data, pressed, released);
    if (!released) {
        HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
        ProcessDrag(data);
    }
}

// Handles the press and the release. Both can be set in the same frame, and then the release part
// works on what the press part has just stored.
void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released) {
    SceneObject* current = data.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = Vec2::zero();
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        DeselectIfSelectionChanged(current);
        // The enter calls come before the down call, which matters for touch, where a press is
        // often the first contact.
        if (data.pointerEnter.get() != current) {
            HandlePointerExitAndEnter(data, current);
        }
        SceneObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        // When nothing handles the down event, the click handler becomes the pressed object, so
        // something that handles clicks alone can still be clicked.
        if (!newPressed) {
            newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        }
        const float now = Time::unscaledTime();
        // Counts presses in quick succession on the same object. With a multiClickTime of 0.3,
        // presses at 1.0 and 1.2 seconds count 1 and 2, and one at 1.6 starts again at 1.
        if (newPressed && newPressed == data.lastPress.get() && now - data.clickTime < multiClickTime) {
            ++data.clickCount;
        } else {
            data.clickCount = 1;
        }
        data.clickTime = now;
        data.pointerPress = Ref<SceneObject>(newPressed);
        data.rawPointerPress = Ref<SceneObject>(current);
        // The drag target is fixed at the press and stays the same wherever the pointer goes.
        data.pointerDrag = Ref<SceneObject>(ExecuteEvents::GetEventHandler<IDragHandler>(current));
        if (SceneObject* drag = data.pointerDrag.get()) {
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
        }
    }
    if (released) {
        if (SceneObject* press = data.pointerPress.get()) {
            ExecuteEvents::Execute<IPointerUpHandler>(press,
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        }
        SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        // Read again because OnPointerUp may have destroyed the object.
        SceneObject* press = data.pointerPress.get();
        // A click needs the release to lead to the same object as the press; sliding off before
        // letting go cancels it. Otherwise a running drag is dropped on what lies below.
        if (press && press == clickHandler && data.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(
                press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        } else if (data.pointerDrag.get() && data.dragging && current) {
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [&](IDropHandler& h) { h.OnDrop(data); });
        }
        data.eligibleForClick = false;
        data.lastPress = Ref<SceneObject>(press);
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        // The end of the drag comes after the drop, so the drop handler still finds pointerDrag
        // and dragging set.
        if (SceneObject* drag = data.pointerDrag.get(); drag && data.dragging) {
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        }
        data.dragging = false;
        data.pointerDrag = nullptr;
        HandlePointerExitAndEnter(data, current);
    }
}

// Starts a drag once the pointer has moved far enough from the press, then reports each further
// move.
void EventSystem::ProcessDrag(PointerEventData& data) {
    SceneObject* drag = data.pointerDrag.get();
    if (!drag || !data.IsPointerMoving()) {
        return;
    }
    if (!data.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to save a root. With a threshold of 10, an offset of (6, 8) gives 100
        // >= 100 and starts the drag.
        const bool farEnough = (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold;
        if (!data.useDragThreshold || farEnough) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                      [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
        }
    }
    if (data.dragging) {
        // Dragging ends the press: no click follows.
        if (SceneObject* press = data.pointerPress.get(); press && press != drag) {
            // The pressed object gets its up call now, and clearing pointerPress keeps the release
            // from sending a second one.
            ExecuteEvents::Execute<IPointerUpHandler>(press,
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
        // If the pressed object is also the dragged one, it keeps its press until release, and
        // this flag alone prevents the click.
        data.eligibleForClick = false;
        if (SceneObject* d = data.pointerDrag.get()) {
            ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
        }
    }
}

// Moves the hover from the old object to the new one, telling just the objects whose state
// changes. Going from B to C, both children of A, B gets an exit and C an enter, while A hears
// nothing.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter) {
    SceneObject* old = data.pointerEnter.get();
    // If the hovered object was destroyed, old is null while hovered may still hold its parents,
    // so that case has to go on and send their exits.
    if (old == newEnter && (newEnter || data.hovered.empty())) {
        return;
    }
    if (!newEnter || !old) {
        // Leave everything hovered so far.
        for (auto it = data.hovered.rbegin(); it != data.hovered.rend(); ++it) {
            if (SceneObject* h = it->get()) {
                ExecuteEvents::Execute<IPointerExitHandler>(
                    h, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
            }
        }
        data.hovered.clear();
        data.pointerEnter = nullptr;
        if (!newEnter) {
            return;
        }
    }
    // With no previous object this is null, and the whole chain up to the top is entered.
    SceneObject* root = CommonRoot(data.pointerEnter.get(), newEnter);
    if (SceneObject* oldEnter = data.pointerEnter.get()) {
        for (SceneObject* o = oldEnter; o && o != root; o = o->parentObject()) {
            ExecuteEvents::Execute<IPointerExitHandler>(
                o, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
            data.hovered.erase(
                std::remove_if(data.hovered.begin(), data.hovered.end(),
                               [o](const Ref<SceneObject>& r) { return r.get() == o || !r.get(); }),
                data.hovered.end());
        }
    }
    data.pointerEnter = Ref<SceneObject>(newEnter);
    // The chain is gathered before any handler runs, so a handler that changes the hierarchy does
    // not alter the walk.
    std::vector<SceneObject*> entering;
    for (SceneObject* o = newEnter; o && o != root; o = o->parentObject()) {
        entering.push_back(o);
    }
    for (SceneObject* o : entering) {
        ExecuteEvents::Execute<IPointerEnterHandler>(
            o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.emplace_back(o);
    }
}

// Looks up the selectable object for the pressed one and selects it. Pressing inside the object
// that is already selected changes nothing, so it gets no deselect and select pair.
void EventSystem::DeselectIfSelectionChanged(SceneObject* current) {
    // Pressing something that cannot be selected keeps nothing selected.
    SceneObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
    if (selectable != selected_.get()) {
        SetSelectedGameObject(selectable);
    }
}

void EventSystem::Visit(FieldVisitor& v) {
    v.Field("pixelDragThreshold", pixelDragThreshold);
}

} // namespace engine
