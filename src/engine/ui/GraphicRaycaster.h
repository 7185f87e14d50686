#pragma once
// Ray casts against the UI elements of a canvas: every graphic whose nearest canvas with a
// raycaster is this one (nested canvases without a raycaster of their own included). Hits are
// ordered by their canvas's sorting order, then by drawing order, topmost first.
#include <string>
#include <vector>

#include "engine/ui/BaseRaycaster.h"

namespace engine {

class FieldVisitor;

class Canvas;
class Graphic;
class SceneObject;

class GraphicRaycaster : public BaseRaycaster {
public:
    std::string typeName() const override { return "GraphicRaycaster"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    // Elements turned away from the viewer are not hit.
    bool ignoreReversedGraphics = true;

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    UiCamera* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;

    Canvas* canvas() const;
    // This raycaster's graphics in drawing order (their depth set accordingly).
    std::vector<Graphic*> CollectGraphics() const;

private:
    static void Collect(SceneObject* o, const GraphicRaycaster* self, int& counter,
                        std::vector<Graphic*>& out);
};

} // namespace engine
