#pragma once
// Turns a horizontal scroll view into pages: each child of the content is a page, a drag snaps to
// the nearest page or turns one page on a quick flick, optional buttons turn pages and a row of
// dots shows the current one. Only the current page and its neighbours have their contents active.
//
// Scroll positions are the view's horizontal normalised position: with n pages, page i sits at
// i / (n - 1); with one page or none the single value 0. While isDrag is set the per-frame snap
// rests: during a drag, and once the view has settled (a drag, a button or the end of a drag
// clears it again).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class Button;
class FieldVisitor;
class SceneObject;
class ScrollRect;
class Sprite;
} // namespace engine

namespace Ostrel {

class ScrollPageView : public engine::Behaviour, public engine::IBeginDragHandler, public engine::IEndDragHandler {
public:
    std::string typeName() const override { return "Ostrel.ScrollPageView"; }
    void Visit(engine::FieldVisitor& v);

    float smoothing = 5.0f;
    int pageCount = 0;
    bool isDrag = false;
    engine::Ref<engine::ScrollRect> srect;
    std::vector<float> listPageValue{0.0f};
    float targetPos = 0.0f;
    engine::Ref<engine::Button> prevPage;
    engine::Ref<engine::Button> nextPage;
    engine::Ref<engine::SceneObject> pagePoints;
    std::shared_ptr<engine::Sprite> pagePoint;
    std::shared_ptr<engine::Sprite> currentPagePoint;
    int currentPage = 0;
    std::vector<engine::Ref<engine::SceneObject>> pages;
    float startDragPosition = 0.0f;
    float startDragTime = 0.0f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Rebuilds pages, page values and dots, and jumps to page 0 at once.
    void CalcPageCout();
    // Pages outside the list are ignored.
    void JumpPage(int page, bool jumpNow);
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

private:
    engine::ScrollRect& view() const;
    void SetPageChildrenActive(int page, bool active);
    void ShowDots();
    int prevListener_ = 0;
    int nextListener_ = 0;
};

} // namespace Ostrel
