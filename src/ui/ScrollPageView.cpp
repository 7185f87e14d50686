/*
 * Turns a horizontal scroll view into pages that snap into place, with optional previous and next
 * buttons and a row of dots. Awake finds the view, and CalcPageCout derives the pages and their
 * scroll positions; from then on buttons and finished drags both change page through JumpPage,
 * which sets the target that Update eases toward. isDrag holds Update back, both during a drag and
 * once the target is reached.
 */
#include "ui/ScrollPageView.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/assets/Sprite.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Maths.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/ShortestText.h"

namespace Ostrel {

void ScrollPageView::Visit(engine::FieldVisitor& v) {
    v.Field("smoothing", smoothing);
    v.Field("prevPage", prevPage);
    v.Field("nextPage", nextPage);
    v.Field("pagePoints", pagePoints);
    v.Field("pagePoint", pagePoint);
    v.Field("currentPagePoint", currentPagePoint);
}

engine::ScrollRect& ScrollPageView::view() const {
    engine::ScrollRect* s = srect.get();
    if (s == nullptr) {
        throw std::runtime_error("Ostrel.ScrollPageView: " + sceneObject()->name() + " has no scroll view");
    }
    return *s;
}

void ScrollPageView::Awake() {
    // Has to come before CalcPageCout, which raises when the view is not set.
    srect = GetComponent<engine::ScrollRect>();
    CalcPageCout();
    if (engine::Button* b = prevPage.get()) {
        prevListener_ = b->onClick.AddListener([this] {
            isDrag = false;
            JumpPage(currentPage - 1, false);
        });
    }
    if (engine::Button* b = nextPage.get()) {
        nextListener_ = b->onClick.AddListener([this] {
            isDrag = false;
            JumpPage(currentPage + 1, false);
        });
    }
    isDrag = false;
}

void ScrollPageView::OnDestroy() {
    // A listener id of zero means none was added; the button may also be gone before this
    // component.
    if (engine::Button* b = prevPage.get(); b != nullptr && prevListener_ != 0) {
        b->onClick.RemoveListener(prevListener_);
    }
    if (engine::Button* b = nextPage.get(); b != nullptr && nextListener_ != 0) {
        b->onClick.RemoveListener(nextListener_);
    }
    prevListener_ = nextListener_ = 0;
}

void ScrollPageView::CalcPageCout() {
    engine::RectTransform* content = view().content();
    if (content == nullptr) {
        throw std::runtime_error("Ostrel.ScrollPageView: the scroll view of " + sceneObject()->name() +
                                 " has no content");
    }
    pages.clear();
    for (engine::Transform* child : content->children()) {
        pages.emplace_back(child->sceneObject());
    }
    pageCount = static_cast<int>(pages.size());
    // Starts with one entry at 0, so even a view without pages accepts page 0, and the division
    // below runs only with two pages or more. Five pages give 0, 0.25, 0.5, 0.75 and 1.
    listPageValue.assign(1, 0.0f);
    for (int k = 1; k < pageCount; ++k) {
        listPageValue.push_back(static_cast<float>(k) / static_cast<float>(pageCount - 1));
    }
    if (engine::SceneObject* dots = pagePoints.get()) {
        // Walks a copy, since destroying a child changes the parent's list. Destruction is
        // immediate because ShowDots, reached through JumpPage below, picks the dot by child
        // index, and leftover dots would shift it.
        const std::vector<engine::Transform*> old = dots->transform()->children();
        for (engine::Transform* child : old) {
            engine::Engine::DestroyImmediate(child->sceneObject());
        }
        for (int i = 0; i < pageCount; ++i) {
            engine::SceneObject* dot = engine::SceneObject::Create("point" + std::to_string(i));
            engine::Image* img = dot->AddComponent<engine::Image>();
            img->setSprite(i == 0 ? currentPagePoint : pagePoint);
            dot->transform()->SetParent(dots->transform(), false);
            img->SetNativeSize();
        }
    }
    currentPage = 0;
    JumpPage(0, true);
}

void ScrollPageView::SetPageChildrenActive(int page, bool active) {
    if (page < 0 || static_cast<size_t>(page) >= pages.size()) {
        return;
    }
    if (engine::SceneObject* p = pages[static_cast<size_t>(page)].get()) {
        // The page object itself keeps its state; only what is inside it is switched.
        const std::vector<engine::Transform*> children = p->transform()->children();
        for (engine::Transform* child : children) {
            child->sceneObject()->SetActive(active);
        }
    }
}

void ScrollPageView::ShowDots() {
    engine::SceneObject* dots = pagePoints.get();
    if (dots == nullptr || dots->transform()->childCount() == 0) {
        return;
    }
    const std::vector<engine::Transform*> children = dots->transform()->children();
    for (engine::Transform* child : children) {
        if (engine::Image* img = child->sceneObject()->GetComponent<engine::Image>()) {
            img->setSprite(pagePoint);
        }
    }
    if (currentPage >= static_cast<int>(children.size())) {
        throw std::out_of_range("Ostrel.ScrollPageView: no dot " + std::to_string(currentPage) + " among " +
                                std::to_string(children.size()));
    }
    engine::Image* current = children[static_cast<size_t>(currentPage)]->sceneObject()->GetComponent<engine::Image>();
    if (current == nullptr) {
        throw std::runtime_error("Ostrel.ScrollPageView: dot " + std::to_string(currentPage) + " has no image");
    }
    current->setSprite(currentPagePoint);
}

void ScrollPageView::JumpPage(int page, bool jumpNow) {
    // A page outside the list is ignored without an error, so the buttons and the drag may ask for
    // one past either end; page and target then stay as they were.
    if (page < 0 || static_cast<size_t>(page) >= listPageValue.size()) {
        return;
    }
    engine::Log::Info("JumpPage:" + std::to_string(page));
    currentPage = page;
    targetPos = listPageValue[static_cast<size_t>(page)];
    for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
        // Everything is hidden first, then the page and its direct neighbours are shown: for index
        // 2 of five pages, the contents of 1, 2 and 3 are active.
        SetPageChildrenActive(i, false);
    }
    SetPageChildrenActive(currentPage, true);
    if (jumpNow) {
        engine::Log::Info("JumpPageNow:" + std::to_string(page));
        engine::Log::Info("JumpPageNow targetPos:" + ShortestText(targetPos));
        view().setHorizontalNormalizedPosition(targetPos);
    }
    // Both buttons are shown first and hidden again below at their own end; with a single page
    // both end up hidden.
    for (const engine::Ref<engine::Button>& b : {prevPage, nextPage}) {
        if (engine::Button* button = b.get()) {
            button->sceneObject()->SetActive(true);
        }
    }
    if (page < pageCount - 1) {
        SetPageChildrenActive(page + 1, true);
    } else if (engine::Button* b = nextPage.get()) {
        b->sceneObject()->SetActive(false);
    }
    if (page > 0) {
        SetPageChildrenActive(page - 1, true);
    } else if (engine::Button* b = prevPage.get()) {
        b->sceneObject()->SetActive(false);
    }
    ShowDots();
}

void ScrollPageView::Update() {
    if (isDrag) {
        return;
    }
    engine::ScrollRect& s = view();
    if (pageCount > 1) {
        // Moves a share of the remaining distance: with smoothing 4 and a frame of 0.05 s the
        // share is 0.2, so position 0 goes to 0.1 on the way to 0.5.
        s.setHorizontalNormalizedPosition(engine::Maths::Lerp(s.horizontalNormalizedPosition(), targetPos,
                                                              engine::Time::deltaTime() * smoothing));
    }
    if (std::fabs(s.horizontalNormalizedPosition() - targetPos) < 0.001f) {
        // Here the flag means the page has settled; Update leaves the view alone until a button or
        // the end of a drag clears it.
        isDrag = true;
    }
}

void ScrollPageView::OnBeginDrag(engine::PointerEventData&) {
    isDrag = true;
    startDragPosition = view().horizontalNormalizedPosition();
    startDragTime = engine::Time::time();
}

void ScrollPageView::OnEndDrag(engine::PointerEventData&) {
    isDrag = false;
    const float pos = view().horizontalNormalizedPosition();
    if (engine::Time::time() - startDragTime < 0.2f) {
        // Scales the movement by the page count: with 5 pages, moving 0.02 in under 0.2 s gives
        // 0.1 and turns the page, while 0.005 gives 0.025 and falls through to the nearest page.
        const float f = (pos - startDragPosition) * static_cast<float>(pageCount);
        if (std::fabs(f) > 0.05f) {
            // At either end the jump is ignored, and Update eases back to the unchanged target.
            JumpPage(f < 0.0f ? currentPage - 1 : currentPage + 1, false);
            return;
        }
    }
    size_t nearest = 0;
    for (size_t i = 1; i < listPageValue.size(); ++i) {
        // The strict comparison keeps the lower page on a tie: with positions 0, 0.5 and 1,
        // stopping at 0.25 goes to page 0.
        if (std::fabs(listPageValue[i] - pos) < std::fabs(listPageValue[nearest] - pos)) {
            nearest = i;
        }
    }
    JumpPage(static_cast<int>(nearest), false);
}

} // namespace Ostrel
