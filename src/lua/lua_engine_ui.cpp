// The script-visible surface of the engine's UI (canvas, rectangles, elements, controls, the event
// system), its tweens and its animation players.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIVertex.h"
#include "engine/ui/VertexHelper.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiEvent.h"
#include "lua/EngineBindings.h"
#include "lua/LuaApi.h"
#include "lua/Registry.h"

namespace lua {

namespace {

using engine::Color;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

using UIVertexList = std::shared_ptr<std::vector<engine::UIVertex>>;

// A vertex index checked against the count, named in the error as array indices are.
size_t CheckedIndex(const char* what, size_t count, int index) {
    // Valid indices run from 0 to count - 1: with a count of 3, indices 0 to 2 pass while 3 and -1
    // throw, and a count of 0 rejects everything. The negative test comes first so that the cast
    // to size_t only has to be right for values that are not negative. Vector's operator[] does no
    // check of its own, so the list accessors below depend on this one.
    if (index < 0 || static_cast<size_t>(index) >= count) {
        // The message gives the index and the current count, so a script author can tell an
        // off-by-one (index 3, Count 3) from an empty list (index 0, Count 0).
        throw Error(std::string(what) + ": index " + std::to_string(index) + " is out of range (Count " +
                    std::to_string(count) + ")");
    }
    // The index comes back as size_t, ready for operator[]. Callers that only need the check may
    // drop the result, as the VertexHelper bindings do.
    return static_cast<size_t>(index);
}

// The camera a canvas was given, when it is a scene camera (the only kind scripts can hand over).
engine::Camera* AsCamera(engine::UiCamera* c) {
    // The cast is checked at run time: it gives null for a null pointer and also for a UiCamera
    // that is not an engine::Camera. A null read through here therefore does not prove that no
    // camera is set, only that there is none of the scene kind.
    return dynamic_cast<engine::Camera*>(c);
}

// An event of a control, handed out sharing the control's memory: a script that keeps the event
// after the control is gone still holds valid memory (listeners added then never fire).
template <class E> std::shared_ptr<E> EventOf(engine::Component& owner, E& event) {
    // This is shared_ptr's aliasing constructor: the result points at the event but counts as an
    // owner of the whole control. It is only right when the event is a member of that same owner,
    // because nothing else keeps the event's storage alive. The control must already be held by a
    // shared_ptr, or shared_from_this has nothing to share.
    return std::shared_ptr<E>(owner.shared_from_this(), &event);
}

// Registers one script class for one listener signature. Each argument list makes a separate C++
// type, so each needs its own call and its own script name. The same pack A shapes both the
// listener that AddListener takes and the arguments that Invoke expects, so the two cannot drift
// apart.
template <class... A> void RegisterEvent(Registry& reg, const std::string& name) {
    using E = engine::UiEvent<A...>;
    // Invoke is bound as well, so a script can fire the event itself with arguments of the types
    // in A. Arguments declared as references, such as the string in UiEventString, reach the event
    // as references; the others arrive as copies.
    reg.Class<E>(name)
        // Returns a number that RemoveListener takes.
        .Method("AddListener",
                [](E& e, std::function<void(A...)> fn) {
                    // An empty std::function can be stored without complaint and throws only when
                    // it is called. Testing it here puts the error on the AddListener call that
                    // caused it, not on some later Invoke.
                    if (!fn) {
                        throw Error("a listener is a function");
                    }
                    // The number goes back to the script untouched. It is the only handle for
                    // removing this one listener, so a script that drops it is left with
                    // RemoveAllListeners.
                    return e.AddListener(std::move(fn));
                })
        .Method("RemoveListener", [](E& e, int id) { e.RemoveListener(id); })
        .Method("RemoveAllListeners", [](E& e) { e.RemoveAllListeners(); })
        .Method("Invoke", [](E& e, A... args) { e.Invoke(args...); })
        .Property("listenerCount", [](const E& e) { return e.listenerCount(); });
}

// Corners as an array of four Vector3 (bottom-left, top-left, top-right, bottom-right). Given an
// array or a Lua sequence (the engine's out-parameter form), fills that one and returns it.
template <std::array<Vec3, 4> (RectTransform::*Get)() const> int Corners(lua_State* L) {
    // This works on the raw Lua stack: slot 1 is the object the method was called on, slot 2 the
    // optional array to fill. As with any Lua C function, the int returned is the number of
    // results left on the stack.
    Box* box = ToBox(L, 1);
    // The class flag is tested before the handle is touched, so the cast is tried only on boxes
    // that hold engine objects. dynamic_cast passes a null handle through as null, which is how a
    // destroyed object ends up in the same error branch as an object of the wrong type.
    auto* rt = box && box->cls->engineObject ? dynamic_cast<RectTransform*>(box->handle.get()) : nullptr;
    if (!rt) {
        // luaL_error does not return to this function; the return in front of it only satisfies
        // the compiler and marks the end of the path.
        return luaL_error(L, "RectTransform corners: the object is destroyed or not a RectTransform");
    }
    // The corners are computed before slot 2 is looked at, so the three result forms below share
    // the same values. Get is a template argument, which gives the local and world variants a
    // plain function each without repeating this body.
    const std::array<Vec3, 4> corners = (rt->*Get)();
    // First form: a Lua table. It needs no size check, since assigning to a missing index simply
    // creates it.
    if (lua_istable(L, 2)) {
        // A copy of the table reference goes on top of the stack. It gives lua_rawseti a fixed
        // position to work from, even if the script passed further arguments, and it is also the
        // value returned at the end.
        lua_pushvalue(L, 2);
        for (int i = 0; i < 4; ++i) {
            // The loop relies on this leaving exactly one value on the stack, which puts the table
            // at -2 for the next call.
            Stack<Vec3>::Push(L, corners[static_cast<size_t>(i)]);
            // Lua sequences start at 1 while the C++ array starts at 0, so corners[0] goes to t[1]
            // and corners[3] to t[4]. The call pops the vector, leaving the table on top again for
            // the next round. Being a raw write, it runs no __newindex metamethod.
            lua_rawseti(L, -2, i + 1);
        }
        // The table pushed before the loop is the single result, so the script gets back the very
        // table it passed in.
        return 1;
    }
    // Second form: an array box. Comparing the ops pointer with the one for Vec3 is the element
    // type check, and the cast below is valid only after it has passed. An array of another
    // element type, like any other value in slot 2, falls through to the last form and leaves that
    // argument unchanged.
    if (detail::ArrayBox* a = detail::ToArrayBox(L, 2); a && a->ops == detail::OpsFor<Vec3>()) {
        // The reference is to the box's own vector, so the copy below is seen by everyone who
        // holds the same array.
        auto& out = *static_cast<std::vector<Vec3>*>(a->items);
        // The array is never resized: one with 3 elements is refused, and one with 6 has elements
        // 0 to 3 overwritten while 4 and 5 keep their values. A read-only array is refused
        // whatever its size. Both tests come before the copy, so a refused array is left
        // untouched.
        if (out.size() < corners.size() || !a->writable) {
            return luaL_error(L, "RectTransform corners: the array needs 4 writable elements");
        }
        std::copy(corners.begin(), corners.end(), out.begin());
        // The argument itself is pushed again as the result, so the script gets the same array
        // object and not a copy of it.
        lua_pushvalue(L, 2);
        return 1;
    }
    // Last form: nothing usable in slot 2, so a new array is made on each call. Scripts that ask
    // for corners every frame can avoid that by passing an array of their own. Push's return value
    // serves directly as the number of results.
    return Stack<std::vector<Vec3>>::Push(L, std::vector<Vec3>(corners.begin(), corners.end()));
}

// Registers the rectangle type, its two nested enums and the screen conversion helpers. The corner
// getters go in as raw methods because one function has to accept a missing argument, a Lua table
// or an array, which a fixed C++ signature could not express.
void RegisterRects(Registry& reg) {
    // Anchors, pivot, sizes, positions and offsets are bound as getter and setter pairs, so a
    // script's assignment goes through the RectTransform's own setter. Values are read as a whole:
    // to change one component, a script assigns a full vector back to the property.
    reg.Class<RectTransform>("RectTransform")
        .Base<engine::Transform>()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::setPivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition)
        .Property("anchoredPosition3D", &RectTransform::anchoredPosition3D,
                  &RectTransform::setAnchoredPosition3D)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::setOffsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::setOffsetMax)
        .Property("rect", &RectTransform::rect)
        .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors)
        .Method("SetInsetAndSizeFromParentEdge", &RectTransform::SetInsetAndSizeFromParentEdge)
        .RawMethod("GetLocalCorners", &Corners<&RectTransform::GetLocalCorners>)
        .RawMethod("GetWorldCorners", &Corners<&RectTransform::GetWorldCorners>);
    using Axis = RectTransform::Axis;
    using Edge = RectTransform::Edge;
    // The dot in the registered name makes this an enum nested under its class for scripts, as
    // with the other nested enums below. Scripts depend on these strings, so renaming one breaks
    // them even though the C++ still compiles.
    reg.Enum<Axis>("RectTransform.Axis")
        .Value("Horizontal", Axis::Horizontal)
        .Value("Vertical", Axis::Vertical);
    reg.Enum<Edge>("RectTransform.Edge")
        .Value("Left", Edge::Left)
        .Value("Right", Edge::Right)
        .Value("Top", Edge::Top)
        .Value("Bottom", Edge::Bottom);

    // Screen conversions; a nil camera stands for an overlay canvas. Results come as (ok, point).
    using U = engine::RectTransformUtility;
    // An empty local type that only gives the registry something to register the static functions
    // under. No constructor is registered and the lambdas never use the tag; the work is done by
    // the class aliased as U.
    struct RectTransformUtilityTag {};
    reg.Class<RectTransformUtilityTag>("RectTransformUtility")
        .Static("ScreenPointToLocalPointInRectangle",
                [](RectTransform* rt, Vec2 screen, engine::Camera* cam) -> std::tuple<bool, Vec2> {
                    // The engine writes the converted point into this variable through an
                    // out-parameter. Lua gets it as a second result instead, so the script needs
                    // no object to receive it.
                    Vec2 local;
                    // A null rectangle stops at the && and gives false without calling the engine.
                    // The point then keeps its default value, so a script has to look at the first
                    // result before it uses the second.
                    const bool ok = rt && U::ScreenPointToLocalPointInRectangle(rt, screen, cam, local);
                    return {ok, local};
                })
        .Static("ScreenPointToWorldPointInRectangle",
                [](RectTransform* rt, Vec2 screen, engine::Camera* cam) -> std::tuple<bool, Vec3> {
                    // Same pattern as the local version above, but the answer is a three-component
                    // point in world space.
                    Vec3 world;
                    // The short circuit on rt matters here too: the engine call is made only with
                    // a rectangle to work on, and ok is false otherwise.
                    const bool ok = rt && U::ScreenPointToWorldPointInRectangle(rt, screen, cam, world);
                    return {ok, world};
                })
        .Static(
            "RectangleContainsScreenPoint",
            [](RectTransform* rt, Vec2 screen) { return rt && U::RectangleContainsScreenPoint(rt, screen); })
        .Static("RectangleContainsScreenPoint",
                [](RectTransform* rt, Vec2 screen, engine::Camera* cam) {
                    // The two forms of this function differ only in the camera argument. The
                    // shorter one leaves the choice of camera to the engine's own two-argument
                    // call, and both answer false for a null rectangle.
                    return rt && U::RectangleContainsScreenPoint(rt, screen, cam);
                })
        .Static("WorldToScreenPoint",
                [](engine::Camera* cam, const Vec3& world) { return U::WorldToScreenPoint(cam, world); });
}

// Registers the canvas and the components that scale, group and raycast it, together with the
// enums that belong to them.
void RegisterCanvas(Registry& reg) {
    using engine::Canvas;
    using engine::RenderMode;
    reg.Enum<RenderMode>("RenderMode")
        .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .Value("WorldSpace", RenderMode::WorldSpace);
    // worldCamera is asymmetric: its setter takes an engine::Camera, but the canvas stores the
    // more general UiCamera, so reading has to go through AsCamera. A canvas that native code gave
    // some other kind of camera reads as having none. sortingOrder and scaleFactor are assigned
    // through setters; a binding that bypassed them would skip whatever the canvas does on a
    // change.
    reg.Class<Canvas>("Canvas")
        .Base<engine::Behaviour>()
        .Property("renderMode", &Canvas::renderMode)
        .Property("planeDistance", &Canvas::planeDistance)
        .Property("overrideSorting", &Canvas::overrideSorting)
        .Property("pixelPerfect", &Canvas::pixelPerfect)
        .Property("sortingLayerID", &Canvas::sortingLayerID)
        .Property("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        .Property("additionalShaderChannels", &Canvas::additionalShaderChannels)
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::setSortingOrder)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::setScaleFactor)
        .Property(
            "worldCamera", [](const Canvas& c) { return AsCamera(c.worldCamera()); },
            [](Canvas& c, engine::Camera* cam) { c.setWorldCamera(cam); })
        .Property("isRootCanvas", &Canvas::isRootCanvas)
        .Property("rootCanvas", &Canvas::rootCanvas)
        .Static("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);

    using engine::CanvasScaler;
    // This scaleFactor is separate from the one on Canvas above: the two are bound to members of
    // different classes, and only the Canvas one is paired with a setter here.
    reg.Class<CanvasScaler>("CanvasScaler")
        .Base<engine::Behaviour>()
        .Property("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Property("scaleFactor", &CanvasScaler::scaleFactor)
        .Property("referenceResolution", &CanvasScaler::referenceResolution)
        .Property("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Property("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
    using ScaleMode = CanvasScaler::ScaleMode;
    reg.Enum<ScaleMode>("CanvasScaler.ScaleMode")
        .Value("ConstantPixelSize", ScaleMode::ConstantPixelSize)
        .Value("ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize)
        .Value("ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize);
    using MatchMode = CanvasScaler::ScreenMatchMode;
    reg.Enum<MatchMode>("CanvasScaler.ScreenMatchMode")
        .Value("MatchWidthOrHeight", MatchMode::MatchWidthOrHeight)
        .Value("Expand", MatchMode::Expand)
        .Value("Shrink", MatchMode::Shrink);

    using engine::CanvasGroup;
    // Of these properties only alpha is written through a setter. The group is also one of the two
    // kinds of target that Tweens.Fade accepts further down.
    reg.Class<CanvasGroup>("CanvasGroup")
        .Base<engine::Behaviour>()
        .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::setAlpha)
        .Property("interactable", &CanvasGroup::interactable)
        .Property("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

    using engine::GraphicRaycaster;
    reg.Class<GraphicRaycaster>("GraphicRaycaster")
        .Base<engine::Behaviour>()
        .Property("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

// Registers what draws: the Graphic base, the mesh types that effects edit, and then the image,
// text and mask components. Graphic comes first and Image, RawImage and Text name it as their
// base, which gives scripts the shared members on each of them without registering them again.
void RegisterGraphics(Registry& reg) {
    using engine::Graphic;
    // Colour and material are written through setters, while the Set...Dirty methods let a script
    // ask for a rebuild by hand. Such a request is needed when something the graphic cannot notice
    // has changed, for instance data that only an effect script knows about.
    reg.Class<Graphic>("Graphic")
        .Base<engine::Behaviour>()
        .Property("color", &Graphic::color, &Graphic::setColor)
        .Property("raycastTarget", &Graphic::raycastTarget)
        .Property("material", &Graphic::material, &Graphic::setMaterial)
        .Property("defaultMaterial", &Graphic::defaultMaterial)
        .Property("mainTexture", &Graphic::mainTexture)
        .Property("rectTransform", &Graphic::rectTransform)
        .Property("canvas", &Graphic::canvas)
        .Property("depth", &Graphic::depth)
        .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
        .Method("SetMaterialDirty", &Graphic::SetMaterialDirty)
        .Method("SetLayoutDirty", &Graphic::SetLayoutDirty)
        .Method("SetAllDirty", &Graphic::SetAllDirty)
        .Method("SetNativeSize", &Graphic::SetNativeSize)
        .Method("CrossFadeColor", &Graphic::CrossFadeColor)
        .Method("CrossFadeAlpha", &Graphic::CrossFadeAlpha)
        .Method("GetPixelAdjustedRect", &Graphic::GetPixelAdjustedRect)
        .Method("PixelAdjustPoint", &Graphic::PixelAdjustPoint);

    // A vertex is a value: reading one from a list or a mesh gives a copy, written back with
    // `list[i] = v` or `SetUIVertex`. Its colour reads and writes as a Color (bytes inside).
    using engine::UIVertex;
    // The colour is converted on each read and write, so it loses precision: a channel of 0.5
    // would be 127.5 as a byte, which cannot be stored, and it reads back as a close neighbour.
    // Scripts should not compare a colour they have read with the exact one they wrote. simpleVert
    // is produced by a call on each read and has no setter.
    reg.Class<UIVertex>("UIVertex")
        .Ctor<>()
        .StaticProperty("simpleVert", [] { return UIVertex::simpleVert(); })
        .Property("position", &UIVertex::position)
        .Property("normal", &UIVertex::normal)
        .Property("tangent", &UIVertex::tangent)
        .Property(
            "color", [](const UIVertex& v) { return engine::Color(v.color); },
            [](UIVertex& v, engine::Color c) { v.color = engine::Color32(c); })
        .Property("uv0", &UIVertex::uv0)
        .Property("uv1", &UIVertex::uv1)
        .Property("uv2", &UIVertex::uv2)
        .Property("uv3", &UIVertex::uv3);
    // The vertex list that triangle-stream effects work on, indexed from 0.
    reg.Class<std::vector<UIVertex>>("UIVertexList")
        .Ctor([] { return std::make_shared<std::vector<UIVertex>>(); })
        .Property("Count", [](UIVertexList self) { return static_cast<int>(self->size()); })
        .Method("get_Item",
                [](UIVertexList self, int i) { return (*self)[CheckedIndex("UIVertexList", self->size(), i)]; })
        .Method("set_Item", [](UIVertexList self, int i,
                               const UIVertex& v) { (*self)[CheckedIndex("UIVertexList", self->size(), i)] = v; })
        .Method("Add", [](UIVertexList self, const UIVertex& v) { self->push_back(v); })
        .Method("Clear", [](UIVertexList self) { self->clear(); });

    // Scripts build a mesh of their own to run an effect's ModifyMesh on, as the canvas does.
    using engine::VertexHelper;
    // The two stream methods take the script's UIVertexList by shared pointer and hand the engine
    // the vector inside it. GetUIVertexStream therefore writes into the list the script already
    // holds, and edits made to that list are what AddUIVertexTriangleStream reads. Vertices
    // fetched one at a time are copies and have to be written back with SetUIVertex.
    reg.Class<VertexHelper>("VertexHelper")
        .Ctor<>()
        .Property("currentVertCount", &VertexHelper::currentVertCount)
        .Property("currentIndexCount", &VertexHelper::currentIndexCount)
        .Method("Clear", &VertexHelper::Clear)
        .Method("AddTriangle", &VertexHelper::AddTriangle)
        .Method("AddVert", [](VertexHelper& vh, engine::Vec3 position, engine::Color color, engine::Vec2 uv0) {
            // Scripts work with floating-point colours while the mesh stores bytes, so the colour
            // is converted here. The overload below takes a whole UIVertex, whose colour is
            // already in byte form, and needs no conversion.
            vh.AddVert(position, engine::Color32(color), uv0);
        })
        .Method("AddVert", [](VertexHelper& vh, const UIVertex& v) { vh.AddVert(v); })
        .Method("PopulateUIVertex",
                [](const VertexHelper& vh, UIVertex& v, int i) {
                    // Called only for the exception it may throw; the returned index is not
                    // needed. It has to run before the engine call, which is then reached only
                    // with an index that exists.
                    CheckedIndex("VertexHelper", vh.vertices().size(), i);
                    // The vertex is an out-parameter: the engine fills the UIVertex object the
                    // script passed in, so the script creates one first and reads it after the
                    // call.
                    vh.PopulateUIVertex(v, i);
                })
        .Method("SetUIVertex",
                [](VertexHelper& vh, const UIVertex& v, int i) {
                    // This can only replace an existing vertex. With 4 vertices, index 3 is
                    // accepted and index 4 throws, so new ones have to be added with AddVert.
                    CheckedIndex("VertexHelper", vh.vertices().size(), i);
                    vh.SetUIVertex(v, i);
                })
        .Method("GetUIVertexStream", [](const VertexHelper& vh, UIVertexList list) { vh.GetUIVertexStream(*list); })
        .Method("AddUIVertexTriangleStream",
                [](VertexHelper& vh, UIVertexList list) { vh.AddUIVertexTriangleStream(*list); });
    // Effects are registered at their base class, so a script can call ModifyMesh without knowing
    // the concrete type. No constructor is registered, so scripts work with effects they obtain
    // from the scene.
    reg.Class<engine::BaseMeshEffect>("BaseMeshEffect")
        .Base<engine::Behaviour>()
        .Method("IsActive", &engine::BaseMeshEffect::IsActive)
        .Method("ModifyMesh", &engine::BaseMeshEffect::ModifyMesh);

    using engine::Image;
    // sprite and overrideSprite are separate properties with separate setters, so assigning one
    // does not go through the other. Most settings here are written through a setter; fillCenter,
    // fillClockwise and alphaHitTestMinimumThreshold are bound to one member with no setter beside
    // it.
    reg.Class<Image>("Image")
        .Base<Graphic>()
        .Property("sprite", &Image::sprite, &Image::setSprite)
        .Property("overrideSprite", &Image::overrideSprite, &Image::setOverrideSprite)
        .Property("type", &Image::type, &Image::setType)
        .Property("preserveAspect", &Image::preserveAspect, &Image::setPreserveAspect)
        .Property("fillCenter", &Image::fillCenter)
        .Property("fillMethod", &Image::fillMethod, &Image::setFillMethod)
        .Property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .Property("fillClockwise", &Image::fillClockwise)
        .Property("fillOrigin", &Image::fillOrigin, &Image::setFillOrigin)
        .Property("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold)
        .Property("pixelsPerUnit", &Image::pixelsPerUnit);
    using Type = Image::Type;
    reg.Enum<Type>("Image.Type")
        .Value("Simple", Type::Simple)
        .Value("Sliced", Type::Sliced)
        .Value("Tiled", Type::Tiled)
        .Value("Filled", Type::Filled);
    using Fill = Image::FillMethod;
    reg.Enum<Fill>("Image.FillMethod")
        .Value("Horizontal", Fill::Horizontal)
        .Value("Vertical", Fill::Vertical)
        .Value("Radial90", Fill::Radial90)
        .Value("Radial180", Fill::Radial180)
        .Value("Radial360", Fill::Radial360);
    using OH = Image::OriginHorizontal;
    // Horizontal and vertical origins are two enums, although Image has a single fillOrigin
    // property. Which of them makes sense depends on the fill method in use.
    reg.Enum<OH>("Image.OriginHorizontal").Value("Left", OH::Left).Value("Right", OH::Right);
    using OV = Image::OriginVertical;
    reg.Enum<OV>("Image.OriginVertical").Value("Bottom", OV::Bottom).Value("Top", OV::Top);

    using engine::RawImage;
    // Unlike Image this takes a texture directly, with a rectangle in texture coordinates to
    // select the part shown. Both are written through setters.
    reg.Class<RawImage>("RawImage")
        .Base<Graphic>()
        .Property("texture", &RawImage::texture, &RawImage::setTexture)
        .Property("uvRect", &RawImage::uvRect, &RawImage::setUvRect);

    using engine::TextAnchor;
    reg.Enum<TextAnchor>("TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
    using engine::FontStyle;
    reg.Enum<FontStyle>("FontStyle")
        .Value("Normal", FontStyle::Normal)
        .Value("Bold", FontStyle::Bold)
        .Value("Italic", FontStyle::Italic)
        .Value("BoldAndItalic", FontStyle::BoldAndItalic);
    using engine::HorizontalWrapMode;
    // Both wrap enums have a value named Overflow, but they are distinct C++ types registered
    // under distinct names, so the horizontal one is not interchangeable with the vertical one.
    reg.Enum<HorizontalWrapMode>("HorizontalWrapMode")
        .Value("Wrap", HorizontalWrapMode::Wrap)
        .Value("Overflow", HorizontalWrapMode::Overflow);
    using engine::VerticalWrapMode;
    reg.Enum<VerticalWrapMode>("VerticalWrapMode")
        .Value("Truncate", VerticalWrapMode::Truncate)
        .Value("Overflow", VerticalWrapMode::Overflow);

    using engine::Text;
    // Most text settings are assigned through setters. The preferred sizes have none, as they are
    // results and not settings; their lambdas take a mutable Text, unlike the read-only lambdas
    // elsewhere that take a const reference.
    reg.Class<Text>("Text")
        .Base<Graphic>()
        .Property("text", &Text::text, &Text::setText)
        .Property("font", &Text::font, &Text::setFont)
        .Property("fontSize", &Text::fontSize, &Text::setFontSize)
        .Property("fontStyle", &Text::fontStyle, &Text::setFontStyle)
        .Property("lineSpacing", &Text::lineSpacing, &Text::setLineSpacing)
        .Property("supportRichText", &Text::supportRichText, &Text::setSupportRichText)
        .Property("alignment", &Text::alignment, &Text::setAlignment)
        .Property("alignByGeometry", &Text::alignByGeometry)
        .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::setHorizontalOverflow)
        .Property("verticalOverflow", &Text::verticalOverflow, &Text::setVerticalOverflow)
        .Property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::setResizeTextForBestFit)
        .Property("resizeTextMinSize", &Text::resizeTextMinSize)
        .Property("resizeTextMaxSize", &Text::resizeTextMaxSize)
        .Property("pixelsPerUnit", &Text::pixelsPerUnit)
        .Property("preferredWidth", [](Text& t) { return t.preferredWidth(); })
        .Property("preferredHeight", [](Text& t) { return t.preferredHeight(); });

    using engine::Mask;
    reg.Class<Mask>("Mask")
        .Base<engine::Behaviour>()
        .Property("showMaskGraphic", &Mask::showMaskGraphic)
        .Property("rectTransform", &Mask::rectTransform);
}

// Registers the event types first and then the controls that hand them out, along with pointer
// data and the event system. Selectable precedes Button, Toggle and InputField, which name it as
// their base.
void RegisterControls(Registry& reg) {
    // These four signatures are the event types that scripts can use. A control's event reaches
    // Lua as a pointer to its exact UiEvent type, so a control whose event has some other argument
    // list needs another line here before AddListener can be found on it.
    RegisterEvent<>(reg, "UiEvent");
    RegisterEvent<bool>(reg, "UiEventBool");
    // The reference is part of the type: UiEvent<const std::string&> and UiEvent<std::string> are
    // unrelated classes, so this line must match the declaration of the controls' events exactly.
    RegisterEvent<const std::string&>(reg, "UiEventString");
    RegisterEvent<Vec2>(reg, "UiEventVector2");

    using engine::Selectable;
    // The interactable property and the IsInteractable method are bound to different engine
    // members, so a script should not assume that they always agree. The property is the one that
    // can be assigned.
    reg.Class<Selectable>("Selectable")
        .Base<engine::Behaviour>()
        .Property("interactable", &Selectable::interactable, &Selectable::setInteractable)
        .Property("transition", &Selectable::transition)
        .Property("targetGraphic", &Selectable::targetGraphic, &Selectable::setTargetGraphic)
        .Property("image", &Selectable::image)
        .Method("IsInteractable", &Selectable::IsInteractable)
        .Method("Select", &Selectable::Select);
    using Transition = Selectable::Transition;
    reg.Enum<Transition>("Selectable.Transition")
        .Value("None", Transition::None)
        .Value("ColorTint", Transition::ColorTint)
        .Value("SpriteSwap", Transition::SpriteSwap)
        .Value("Animation", Transition::Animation);

    using engine::Button;
    // onClick has a getter only, so scripts add and remove listeners but cannot replace the event.
    // The value returned shares ownership with the Button, so a script that stores it also keeps
    // the Button's memory from being freed.
    reg.Class<Button>("Button")
        .Base<Selectable>()
        .Property("onClick", [](Button& b) { return EventOf(b, b.onClick); })
        .Method("Press", &Button::Press);

    using engine::Toggle;
    using engine::ToggleGroup;
    // NotifyToggleOn and SetAllTogglesOff are each registered twice because a pointer to a member
    // function carries no default arguments. The short lambda leaves the send argument to the
    // engine's choice and the long one passes the script's value on.
    reg.Class<ToggleGroup>("ToggleGroup")
        .Base<engine::Behaviour>()
        .Property("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .Method("RegisterToggle", &ToggleGroup::RegisterToggle)
        .Method("UnregisterToggle", &ToggleGroup::UnregisterToggle)
        .Method("NotifyToggleOn", [](ToggleGroup& g, Toggle* t) { g.NotifyToggleOn(t); })
        .Method("NotifyToggleOn", [](ToggleGroup& g, Toggle* t, bool send) { g.NotifyToggleOn(t, send); })
        .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
        .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
        .Method("GetFirstActiveToggle", &ToggleGroup::GetFirstActiveToggle)
        .Method("SetAllTogglesOff", [](ToggleGroup& g) { g.SetAllTogglesOff(); })
        .Method("SetAllTogglesOff", [](ToggleGroup& g, bool send) { g.SetAllTogglesOff(send); })
        .Method("EnsureValidState", &ToggleGroup::EnsureValidState);
    // Assigning isOn goes through setIsOn, while SetIsOnWithoutNotify is bound as a separate
    // method for scripts that set the state from code and do not want their own listener to react
    // to it.
    reg.Class<Toggle>("Toggle")
        .Base<Selectable>()
        .Property("isOn", &Toggle::isOn, &Toggle::setIsOn)
        .Property("group", &Toggle::group, &Toggle::setGroup)
        .Property("graphic", &Toggle::graphic, &Toggle::setGraphic)
        .Property("onValueChanged", [](Toggle& t) { return EventOf(t, t.onValueChanged); })
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);

    using engine::PointerEventData;
    // The three object properties return the raw pointer held by a handle and have no setter, so
    // scripts can look at the objects but not redirect the event. The two cameras pass through
    // AsCamera and read as nil when they are not scene cameras. The constructor lets a script make
    // an event of its own.
    reg.Class<PointerEventData>("PointerEventData")
        .Ctor<>()
        .Property("pointerId", &PointerEventData::pointerId)
        .Property("button", &PointerEventData::button)
        .Property("position", &PointerEventData::position)
        .Property("delta", &PointerEventData::delta)
        .Property("pressPosition", &PointerEventData::pressPosition)
        .Property("scrollDelta", &PointerEventData::scrollDelta)
        .Property("clickTime", &PointerEventData::clickTime)
        .Property("clickCount", &PointerEventData::clickCount)
        .Property("dragging", &PointerEventData::dragging)
        .Property("pointerEnter", [](const PointerEventData& d) { return d.pointerEnter.get(); })
        .Property("pointerPress", [](const PointerEventData& d) { return d.pointerPress.get(); })
        .Property("pointerDrag", [](const PointerEventData& d) { return d.pointerDrag.get(); })
        .Property("pressEventCamera",
                  [](const PointerEventData& d) { return AsCamera(d.pressEventCamera()); })
        .Property("enterEventCamera",
                  [](const PointerEventData& d) { return AsCamera(d.enterEventCamera()); })
        .Property("used", &PointerEventData::used)
        .Method("Use", &PointerEventData::Use)
        .Method("IsPointerMoving", &PointerEventData::IsPointerMoving);
    using Button3 = PointerEventData::InputButton;
    // The alias cannot be called Button: the using-declaration for engine::Button earlier in this
    // function has already taken that name.
    reg.Enum<Button3>("PointerEventData.InputButton")
        .Value("Left", Button3::Left)
        .Value("Right", Button3::Right)
        .Value("Middle", Button3::Middle);

    using engine::ScrollRect;
    // The position can be assigned as a whole or one axis at a time, each through its own setter.
    // The drag methods are bound too, so a script can forward drag events to a scroll rectangle
    // that did not receive them itself.
    reg.Class<ScrollRect>("ScrollRect")
        .Base<engine::Behaviour>()
        .Property("content", &ScrollRect::content, &ScrollRect::setContent)
        .Property("viewport", &ScrollRect::viewport, &ScrollRect::setViewport)
        .Property("horizontal", &ScrollRect::horizontal)
        .Property("vertical", &ScrollRect::vertical)
        .Property("movementType", &ScrollRect::movementType)
        .Property("elasticity", &ScrollRect::elasticity)
        .Property("inertia", &ScrollRect::inertia)
        .Property("decelerationRate", &ScrollRect::decelerationRate)
        .Property("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Property("velocity", &ScrollRect::velocity)
        .Property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::setNormalizedPosition)
        .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                  &ScrollRect::setHorizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                  &ScrollRect::setVerticalNormalizedPosition)
        .Property("onValueChanged", [](ScrollRect& s) { return EventOf(s, s.onValueChanged); })
        .Method("StopMovement", &ScrollRect::StopMovement)
        .Method("OnBeginDrag", &ScrollRect::OnBeginDrag)
        .Method("OnDrag", &ScrollRect::OnDrag)
        .Method("OnEndDrag", &ScrollRect::OnEndDrag);
    using Movement = ScrollRect::MovementType;
    reg.Enum<Movement>("ScrollRect.MovementType")
        .Value("Unrestricted", Movement::Unrestricted)
        .Value("Elastic", Movement::Elastic)
        .Value("Clamped", Movement::Clamped);

    using engine::InputField;
    // onValueChanged and onEndEdit are events that hold many listeners, but onValidateInput is a
    // plain property holding one function, so assigning it replaces the previous one. It also
    // returns a value, which event listeners do not.
    reg.Class<InputField>("InputField")
        .Base<Selectable>()
        .Property("text", &InputField::text, &InputField::setText)
        .Property("textComponent", &InputField::textComponent, &InputField::setTextComponent)
        .Property("placeholder", &InputField::placeholder, &InputField::setPlaceholder)
        .Property("characterLimit", &InputField::characterLimit, &InputField::setCharacterLimit)
        .Property("contentType", &InputField::contentType)
        .Property("lineType", &InputField::lineType)
        .Property("readOnly", &InputField::readOnly)
        .Property("isFocused", &InputField::isFocused)
        .Property("caretPosition", &InputField::caretPosition, &InputField::setCaretPosition)
        .Property("onValueChanged", [](InputField& f) { return EventOf(f, f.onValueChanged); })
        .Property("onEndEdit", [](InputField& f) { return EventOf(f, f.onEndEdit); })
        // (text, index, character code) -> the character code to add, 0 to drop it.
        .Property("onValidateInput", &InputField::onValidateInput)
        .Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField);
    using Content = InputField::ContentType;
    reg.Enum<Content>("InputField.ContentType")
        .Value("Standard", Content::Standard)
        .Value("Autocorrected", Content::Autocorrected)
        .Value("IntegerNumber", Content::IntegerNumber)
        .Value("DecimalNumber", Content::DecimalNumber)
        .Value("Alphanumeric", Content::Alphanumeric)
        .Value("Name", Content::Name)
        .Value("EmailAddress", Content::EmailAddress)
        .Value("Password", Content::Password)
        .Value("Pin", Content::Pin)
        .Value("Custom", Content::Custom);
    using Line = InputField::LineType;
    reg.Enum<Line>("InputField.LineType")
        .Value("SingleLine", Line::SingleLine)
        .Value("MultiLineSubmit", Line::MultiLineSubmit)
        .Value("MultiLineNewline", Line::MultiLineNewline);

    using engine::EventSystem;
    // current is looked up on each read, so a script should not expect a value it stored to follow
    // a later change. IsPointerOverGameObject has a form without an id and one that names a
    // pointer, each with its own lambda.
    reg.Class<EventSystem>("EventSystem")
        .Base<engine::Behaviour>()
        .StaticProperty("current", [] { return EventSystem::current(); })
        .Property("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
        .Method("SetSelectedGameObject", &EventSystem::SetSelectedGameObject)
        .Method("IsPointerOverGameObject", [](const EventSystem& e) { return e.IsPointerOverGameObject(); })
        .Method("IsPointerOverGameObject",
                [](const EventSystem& e, int id) { return e.IsPointerOverGameObject(id); });
}

// A value tween needs both its getter and its setter.
template <class F> F Need(F f) {
    // An empty std::function tests false. Arguments are evaluated before a call is made, so a
    // throw here means Tweens::To is never entered and no half-built tween is left behind.
    if (!f) {
        throw Error("a value tween needs a getter and a setter function");
    }
    // A by-value parameter is moved out on return, so the script callback passes through without
    // being copied.
    return f;
}

// Chained settings return the tween itself, so scripts can write t:SetEase(...):OnComplete(...).
std::shared_ptr<engine::Tween> Self(engine::Tween& t) {
    // The script's handle shares ownership with the existing owners of the tween and does not
    // start a second count, which would free the object twice. This needs the tween to be held by
    // a shared_ptr already.
    return t.shared_from_this();
}

// Registers the easing curves, the handle that controls a running tween, and the static functions
// that create and stop tweens.
void RegisterTweens(Registry& reg) {
    using engine::Ease;
    using engine::Tween;
    using engine::Tweens;
    // The enum builder is kept in a variable because its values are added in a loop below and not
    // in one chained expression.
    auto ease = reg.Enum<Ease>("Ease");
    // Each row pairs the script's name with the engine's value. A curve added to the engine stays
    // unknown to scripts until it gets a row here, and nothing in the build will point that out.
    const std::pair<const char*, Ease> eases[] = {
        {"Linear", Ease::Linear},           {"InSine", Ease::InSine},
        {"OutSine", Ease::OutSine},         {"InOutSine", Ease::InOutSine},
        {"InQuad", Ease::InQuad},           {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad},     {"InCubic", Ease::InCubic},
        {"OutCubic", Ease::OutCubic},       {"InOutCubic", Ease::InOutCubic},
        {"InQuart", Ease::InQuart},         {"OutQuart", Ease::OutQuart},
        {"InOutQuart", Ease::InOutQuart},   {"InQuint", Ease::InQuint},
        {"OutQuint", Ease::OutQuint},       {"InOutQuint", Ease::InOutQuint},
        {"InExpo", Ease::InExpo},           {"OutExpo", Ease::OutExpo},
        {"InOutExpo", Ease::InOutExpo},     {"InCirc", Ease::InCirc},
        {"OutCirc", Ease::OutCirc},         {"InOutCirc", Ease::InOutCirc},
        {"InBack", Ease::InBack},           {"OutBack", Ease::OutBack},
        {"InOutBack", Ease::InOutBack},     {"InElastic", Ease::InElastic},
        {"OutElastic", Ease::OutElastic},   {"InOutElastic", Ease::InOutElastic},
        {"InBounce", Ease::InBounce},       {"OutBounce", Ease::OutBounce},
        {"InOutBounce", Ease::InOutBounce},
    };
    for (auto [name, e] : eases) {
        ease.Value(name, e);
    }
    using Loop = Tween::LoopType;
    // Registered without a class prefix, unlike RectTransform.Axis and the other nested enums, so
    // scripts write LoopType.Yoyo although the C++ type is nested in Tween.
    reg.Enum<Loop>("LoopType").Value("Restart", Loop::Restart).Value("Yoyo", Loop::Yoyo);

    // The setters return a Tween reference, which Self turns into an owning handle for the next
    // call in the chain. Kill returns nothing and so has to come last. SetLoops and Kill each have
    // a short form that leaves the remaining argument to the engine.
    reg.Class<Tween>("Tween")
        .Method("SetEase", [](Tween& t, Ease e) { return Self(t.SetEase(e)); })
        .Method("SetDelay", [](Tween& t, float s) { return Self(t.SetDelay(s)); })
        .Method("SetLoops", [](Tween& t, int n) { return Self(t.SetLoops(n)); })
        .Method("SetLoops", [](Tween& t, int n, Loop type) { return Self(t.SetLoops(n, type)); })
        .Method("SetUpdate", [](Tween& t, bool unscaled) { return Self(t.SetUpdate(unscaled)); })
        .Method("SetTarget", [](Tween& t, engine::Object* o) { return Self(t.SetTarget(o)); })
        .Method("SetId", [](Tween& t, const std::string& id) { return Self(t.SetId(id)); })
        .Method("OnComplete",
                [](Tween& t, std::function<void()> fn) { return Self(t.OnComplete(std::move(fn))); })
        .Method("OnUpdate",
                [](Tween& t, std::function<void()> fn) { return Self(t.OnUpdate(std::move(fn))); })
        .Method("OnKill", [](Tween& t, std::function<void()> fn) { return Self(t.OnKill(std::move(fn))); })
        .Method("Kill", [](Tween& t) { t.Kill(); })
        .Method("Kill", [](Tween& t, bool complete) { t.Kill(complete); })
        .Method("Complete", &Tween::Complete)
        .Method("Pause",
                [](Tween& t) {
                    // The pause is a statement of its own, not wrapped in Self like the setters
                    // above, so this does not depend on what Pause returns.
                    t.Pause();
                    return Self(t);
                })
        .Method("Play",
                [](Tween& t) {
                    t.Play();
                    // Returning the handle makes resuming chainable as well, so
                    // t:Play():SetLoops(2) works in the same way as after the setters.
                    return Self(t);
                })
        .Method("IsActive", &Tween::IsActive)
        .Method("IsPlaying", &Tween::IsPlaying)
        .Method("IsComplete", &Tween::IsComplete)
        .Property("duration", &Tween::duration)
        .Property("elapsed", &Tween::elapsed)
        .Property("id", &Tween::id);

    using GetF = std::function<float()>;
    using GetV2 = std::function<Vec2()>;
    using GetV3 = std::function<Vec3()>;
    using GetC = std::function<Color()>;
    // The forms of To all take four arguments, and Lua functions carry no type, so the getter and
    // setter cannot tell them apart. The end value does: 1.0 selects the float form, a Vector2 the
    // Vec2 one. The getter must then return, and the setter accept, that same kind. Fade is
    // likewise told apart by its target, a CanvasGroup or a Graphic, and Scale by a number or a
    // vector.
    reg.Class<Tweens>("Tweens")
        // Value tweens through a script getter and setter; the kind follows the end value.
        .Static("To", [](GetF g, std::function<void(float)> s, float end,
                         float d) { return Tweens::To(Need(std::move(g)), Need(std::move(s)), end, d); })
        .Static("To", [](GetV2 g, std::function<void(Vec2)> s, Vec2 end,
                         float d) { return Tweens::To(Need(std::move(g)), Need(std::move(s)), end, d); })
        .Static("To", [](GetV3 g, std::function<void(Vec3)> s, Vec3 end,
                         float d) { return Tweens::To(Need(std::move(g)), Need(std::move(s)), end, d); })
        .Static("To", [](GetC g, std::function<void(Color)> s, Color end,
                         float d) { return Tweens::To(Need(std::move(g)), Need(std::move(s)), end, d); })
        // Object tweens take their target by reference: nil or a destroyed target is an error here
        // rather than a tween that would step a missing object.
        .Static("Move", [](engine::Transform& t, Vec3 end, float d) { return Tweens::Move(&t, end, d); })
        .Static("LocalMove",
                [](engine::Transform& t, Vec3 end, float d) { return Tweens::LocalMove(&t, end, d); })
        .Static("Scale", [](engine::Transform& t, float end, float d) { return Tweens::Scale(&t, end, d); })
        .Static("Scale", [](engine::Transform& t, Vec3 end, float d) { return Tweens::Scale(&t, end, d); })
        .Static("LocalRotate",
                [](engine::Transform& t, Vec3 end, float d) { return Tweens::LocalRotate(&t, end, d); })
        .Static("AnchorPos",
                [](RectTransform& t, Vec2 end, float d) { return Tweens::AnchorPos(&t, end, d); })
        .Static("Fade", [](engine::CanvasGroup& g, float end, float d) { return Tweens::Fade(&g, end, d); })
        .Static("Fade", [](engine::Graphic& g, float end, float d) { return Tweens::Fade(&g, end, d); })
        .Static("ColorTo", [](engine::Graphic& g, Color end, float d) { return Tweens::ColorTo(&g, end, d); })
        .Static("Kill", [](engine::Object* target) { return Tweens::Kill(target); })
        .Static("Kill", [](engine::Object* target, bool complete) { return Tweens::Kill(target, complete); })
        .Static("KillById", [](const std::string& id) { return Tweens::KillById(id); })
        .Static("KillById",
                [](const std::string& id, bool complete) { return Tweens::KillById(id, complete); })
        .Static("KillAll", [] { return Tweens::KillAll(); })
        .Static("KillAll", [](bool complete) { return Tweens::KillAll(complete); })
        .Static("IsTweening", &Tweens::IsTweening)
        .Static("TotalPlayingTweens", &Tweens::TotalPlayingTweens);
}

// Registers the two players: Animation, which plays clips by name, and Animator, which plays the
// states of a controller.
void RegisterAnimation(Registry& reg) {
    using engine::Animation;
    using engine::AnimationClip;
    // isPlaying is a property and IsPlaying a method; the names differ only in the case of the
    // first letter, and Lua is case-sensitive. Play without a name leaves the choice of clip to
    // the component, and both forms pass the engine's result back to the script.
    reg.Class<Animation>("Animation")
        .Base<engine::Behaviour>()
        .Property("clip", &Animation::clip, &Animation::setClip)
        .Property("playAutomatically", &Animation::playAutomatically)
        .Property("isPlaying", &Animation::isPlaying)
        .Property("time", &Animation::time, &Animation::setTime)
        .Property("speed", &Animation::speed, &Animation::setSpeed)
        .Method("AddClip", &Animation::AddClip)
        .Method("RemoveClip", &Animation::RemoveClip)
        .Method("GetClip", &Animation::GetClip)
        .Method("GetClipCount", &Animation::GetClipCount)
        .Method("Play", [](Animation& a) { return a.Play(); })
        .Method("Play", [](Animation& a, const std::string& name) { return a.Play(name); })
        .Method("Stop", &Animation::Stop)
        .Method("IsPlaying", &Animation::IsPlaying)
        .Method("Sample", &Animation::Sample);

    using engine::Animator;
    // In the longest form the time is the third argument: Play("Run", 0, 0.25) becomes
    // a.Play("Run", 0.25), and Play("Run", 2) does the same as Play("Run"). A script that wants a
    // start time must therefore fill the layer position with some integer.
    reg.Class<Animator>("Animator")
        .Base<engine::Behaviour>()
        .Property("runtimeAnimatorController", &Animator::runtimeAnimatorController,
                  &Animator::setRuntimeAnimatorController)
        .Property("speed", &Animator::speed)
        .Property("isPlaying", &Animator::isPlaying)
        // One layer only: the layer argument of the longer forms is accepted and ignored.
        .Method("Play", [](Animator& a, const std::string& state) { return a.Play(state); })
        .Method("Play", [](Animator& a, const std::string& state, int) { return a.Play(state); })
        .Method("Play", [](Animator& a, const std::string& state, int, float t) { return a.Play(state, t); })
        .Method("SetFloat", &Animator::SetFloat)
        .Method("GetFloat", &Animator::GetFloat)
        .Method("SetInteger", &Animator::SetInteger)
        .Method("GetInteger", &Animator::GetInteger)
        .Method("SetBool", &Animator::SetBool)
        .Method("GetBool", &Animator::GetBool)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger);
}

} // namespace

// The only function here visible outside this source, since the helpers sit in an unnamed
// namespace. It is the single place that calls them, so a new group of bindings has no effect
// until it is added to this list.
void RegisterEngineUi(Registry& reg) {
    RegisterRects(reg);
    RegisterCanvas(reg);
    // Runs before the controls and tweens, whose bindings refer to Graphic as a property type and
    // as a tween target.
    RegisterGraphics(reg);
    RegisterControls(reg);
    RegisterTweens(reg);
    RegisterAnimation(reg);
}

} // namespace lua
