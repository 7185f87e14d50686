#pragma once
// Scrolls a scroll view so that an item of its content comes into view: centred, top to top, or
// bottom to bottom. The normalised position moves with a tween of scrollSpeed seconds (the
// default ease); each call starts a tween of its own and keeps no handle to it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class FieldVisitor;
class RectTransform;
class ScrollRect;
} // namespace engine

class ScrollViewNavigation : public engine::Behaviour {
public:
    std::string typeName() const override { return "ScrollViewNavigation"; }
    void Visit(engine::FieldVisitor& v);

    float scrollSpeed = 0.8f;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> viewport;
    engine::Ref<engine::RectTransform> content;

    void Start() override { SetUp(); }

    void Navigate(engine::RectTransform* item);
    void NavigateToTop(engine::RectTransform* item);
    void NavigateToBottom(engine::RectTransform* item);

private:
    // Fills the fields the template left empty.
    void SetUp();
    void ScrollTo(engine::RectTransform* item, float direction);
};
