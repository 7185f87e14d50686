#pragma once
// A component that finds what lies under a pointer for the event system. Active raycasters
// register themselves; the event system asks each of them and sorts the hits.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class UiCamera;

class BaseRaycaster : public Behaviour {
public:
    BaseRaycaster();
    ~BaseRaycaster() override;
    std::string typeName() const override { return "BaseRaycaster"; }

    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    virtual UiCamera* eventCamera() const { return nullptr; }
    // Higher values are hit first: overlay canvases sort by their sorting order above everything
    // seen through a camera.
    virtual int sortOrderPriority() const { return 0; }
    virtual int renderOrderPriority() const { return 0; }

    // The enabled raycasters on active objects, in the order they were enabled.
    static std::vector<BaseRaycaster*> All();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

} // namespace engine
