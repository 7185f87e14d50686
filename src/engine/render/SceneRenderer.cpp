/*
 * Turns the scene into an ordered stream of device commands, once per frame and once per camera.
 * RenderFrame clears the screen, lets the cameras render, then draws overlay canvases on top.
 * RenderCamera collects the visible renderers, runs their hooks, builds and sorts draw items, then
 * sends meshes followed by the canvases that belong to its view. Both hand canvases to DrawCanvas,
 * whose recursive walk tracks mask nesting through stencil levels. Without a device the hooks and
 * the visibility marks still happen, but nothing is drawn.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/RenderTexture.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec4.h"
#include "engine/render/Camera.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/Light.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Returns a reference so that CurrentScope can both read and replace the stored camera.
Camera*& Current() {
    static Camera* camera = nullptr;
    return camera;
}

// The camera being rendered, for immediate drawing and nested requests; restores the outer one.
class CurrentScope {
public:
    // The outer camera is saved before it is replaced. If camera A's hook renders camera B, B is
    // current during the inner call and A is again afterwards, even when the inner call leaves by
    // an exception.
    explicit CurrentScope(Camera* c) : previous_(Current()) { Current() = c; }
    ~CurrentScope() { Current() = previous_; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Camera* previous_;
};

const char* ClearFlagsName(CameraClearFlags f) {
    switch (f) {
    case CameraClearFlags::Skybox:
        return "Skybox";
    case CameraClearFlags::SolidColor:
        return "SolidColor";
    case CameraClearFlags::Depth:
        return "Depth";
    case CameraClearFlags::Nothing:
        break;
    }
    return "Nothing";
}

// Skybox clears colour just as SolidColor does. Depth keeps the colours already in the target but
// resets depth, so this camera's objects are not hidden by what an earlier camera drew. Stencil
// goes with depth, so that masks count from zero again.
unsigned ClearMaskOf(CameraClearFlags f) {
    switch (f) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
        return kClearColor | kClearDepth | kClearStencil;
    case CameraClearFlags::Depth:
        return kClearDepth | kClearStencil;
    case CameraClearFlags::Nothing:
        break;
    }
    return kClearNone;
}

// Rounds the two edges rather than the size, so rectangles that share an edge also share it in
// pixels. With x 10.4 and width 10.4 the edges become 10 and 21, giving width 11, and a neighbour
// starting at 20.8 begins at 21. Rounding the width alone would give 10 and leave column 20
// uncovered.
PixelRect Pixels(const Rect& r) {
    const int x0 = static_cast<int>(std::nearbyint(r.x));
    const int y0 = static_cast<int>(std::nearbyint(r.y));
    const int x1 = static_cast<int>(std::nearbyint(r.x + r.width));
    const int y1 = static_cast<int>(std::nearbyint(r.y + r.height));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Bit n of the mask stands for layer n: mask 32 accepts layer 5 only. The range test comes first
// because shifting a 32-bit value by 32 or more, or by a negative count, is undefined. A null
// object counts as layer 0.
bool OnLayer(int mask, const SceneObject* o) {
    const int layer = o ? o->layer() : 0;
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) >> layer & 1u) != 0;
}

// A box is out of view when all eight corners lie beyond one clip plane.
bool InView(const Bounds& b, const Mat4& viewProjection) {
    Vec4 c[8];
    // The three low bits of i pick the sign on each axis, so i = 5 is the corner at +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 p(b.center.x + ((i & 1) ? b.extents.x : -b.extents.x),
                     b.center.y + ((i & 2) ? b.extents.y : -b.extents.y),
                     b.center.z + ((i & 4) ? b.extents.z : -b.extents.z));
        c[i] = viewProjection * Vec4(p.x, p.y, p.z, 1.0f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            bool allOut = true;
            for (const Vec4& v : c) {
                const float value = axis == 0 ? v.x : axis == 1 ? v.y : v.z;
                // Inside means -w <= value <= w, tested without dividing by w, so corners with
                // zero or negative w need no special case. If all corners have w = 10 and x = 12,
                // the box is out on the right; a single corner at x = 9 keeps it for that plane.
                // The test errs towards keeping: a box near a corner of the view can pass although
                // none of it shows.
                if (side * value <= v.w) {
                    allOut = false;
                    break;
                }
            }
            if (allOut) {
                return false;
            }
        }
    }
    return true;
}

// Takes the first active directional light in the engine's search order and ignores any further
// ones. Without one, hasDirectional stays false and only the ambient colour is filled in.
ViewLighting SceneLighting() {
    ViewLighting l;
    l.ambient = RenderSettings::ambientLight();
    if (Engine* e = Engine::Current()) {
        for (Light* light : e->FindObjectsOfType<Light>()) {
            if (light->isActiveAndEnabled() && light->type() == LightType::Directional) {
                l.hasDirectional = true;
                l.direction = light->transform() ? light->transform()->forward() : Vec3::forward();
                l.color = light->color();
                l.intensity = light->intensity();
                break;
            }
        }
    }
    return l;
}

// One sub-mesh waiting to be sorted and drawn. It shares ownership of mesh, material and texture,
// so the raw pointers later placed in MeshDraw stay valid until the device has drawn.
struct DrawItem {
    Renderer* renderer;
    RendererMesh mesh;
    int subMesh;
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture> texture; // the material's main texture as the object's hook left it
    int queue;
    float distance; // along the camera's forward axis
    size_t order;   // walk order, the last tie-break
};

void RunWillRender(SceneObject* o) {
    for (Behaviour* b : o->GetComponents<Behaviour>()) {
        // Checked right before each call, so a hook that disables a later behaviour on the same
        // object also stops that behaviour's hook.
        if (b->isActiveAndEnabled()) {
            Engine::Guard("OnWillRenderObject", [b] { b->OnWillRenderObject(); });
        }
    }
}

// One world unit is one screen pixel with the origin at the bottom-left: on a 1920 by 1080 screen
// the point (960, 540) lands in the centre. It is used with an identity view.
Mat4 OverlayProjection() {
    return Mat4::Ortho(0.0f, static_cast<float>(Screen::width()), 0.0f, static_cast<float>(Screen::height()),
                       -10000.0f, 10000.0f);
}

// A camera-space canvas without a camera falls back to overlay drawing. RenderCamera cannot draw
// it as well, because a null camera never equals the one being rendered.
bool DrawsAsOverlay(const Canvas& c) {
    return c.renderMode == RenderMode::ScreenSpaceOverlay ||
           (c.renderMode == RenderMode::ScreenSpaceCamera && c.worldCamera() == nullptr);
}

// Canvases that draw on their own: roots, and nested canvases that override the sorting.
std::vector<Canvas*> DrawingCanvases() {
    std::vector<Canvas*> out;
    if (Engine* e = Engine::Current()) {
        for (Canvas* c : e->FindObjectsOfType<Canvas>()) {
            // Node skips nested canvases by the same overrideSorting test. Keep the two in step,
            // or a nested canvas is drawn twice or not at all.
            if (c->isActiveAndEnabled() && (c->isRootCanvas() || c->overrideSorting)) {
                out.push_back(c);
            }
        }
    }
    return out;
}

void SortBySortingOrder(std::vector<Canvas*>& canvases) {
    // The sort is stable, so canvases with equal order keep the order in which the engine found
    // them.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        return a->effectiveSortingOrder() < b->effectiveSortingOrder();
    });
}

// Draws one canvas tree, parents before children, so that later elements cover earlier ones. It
// holds references to the matrices and must not outlive the call that created it.
struct CanvasWalk {
    RenderDevice* device;
    const Mat4& view;
    const Mat4& projection;

    void Element(Graphic& g, int level, StencilOp op, bool colorWrite) const {
        const VertexHelper& vh = g.mesh();
        if (vh.vertices().empty() || vh.indices().empty()) {
            return;
        }
        // These local shared pointers keep material and texture alive until DrawUi returns, since
        // the batch carries raw pointers only.
        std::shared_ptr<Material> material = g.material();
        std::shared_ptr<Texture> texture = g.mainTexture();
        Color tint = g.rendererColor();
        // Group alpha scales the element's own alpha: 0.8 in a group at 0.5 is drawn at 0.4.
        tint.a *= CanvasGroup::GroupAlpha(g.sceneObject());
        UiBatch b;
        b.name = g.sceneObject()->name();
        b.vertices = &vh.vertices();
        b.indices = &vh.indices();
        b.material = material.get();
        b.texture = texture.get();
        b.tint = tint;
        b.stencilLevel = level;
        b.stencilOp = op;
        b.colorWrite = colorWrite;
        b.model = g.transform() ? g.transform()->localToWorldMatrix() : Mat4::identity();
        b.view = view;
        b.projection = projection;
        device->DrawUi(b);
    }

    // Draws an object, then its children, at the given stencil level; an inactive object drops its
    // whole subtree. A mask at level 0 raises the stencil from 0 to 1 under its graphic, its
    // children draw where the stencil is 1, and the closing pass lowers 1 back to 0. A mask nested
    // inside does the same between 1 and 2.
    void Node(SceneObject* o, int level, bool top) const {
        if (!o->activeInHierarchy()) {
            return;
        }
        // A nested canvas with its own sorting draws in its own turn.
        if (!top) {
            if (Canvas* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->overrideSorting) {
                return;
            }
        }
        // At most one graphic per object is drawn, the first active one.
        Graphic* graphic = nullptr;
        for (Graphic* g : o->GetComponents<Graphic>()) {
            if (g->isActiveAndEnabled()) {
                graphic = g;
                break;
            }
        }
        Mask* mask = o->GetComponent<Mask>();
        // Masking needs an active graphic to supply the shape; without one the children stay at
        // the parent's level. A graphic with an empty mesh still counts, so its children are
        // tested against a level that was never written.
        const bool masking = graphic && mask && mask->isActiveAndEnabled();
        if (graphic) {
            if (masking) {
                Element(*graphic, level, StencilOp::Increment, mask->showMaskGraphic);
            } else {
                Element(*graphic, level, StencilOp::Keep, true);
            }
        }
        const int childLevel = masking ? level + 1 : level;
        const Transform* t = o->transform();
        const std::vector<Transform*> children = t ? t->children() : std::vector<Transform*>{};
        for (Transform* child : children) {
            if (child && child->sceneObject()) {
                Node(child->sceneObject(), childLevel, false);
            }
        }
        if (masking) {
            // Runs after the children and uses their level, because that is the value now stored
            // under the graphic. Colour writing is off so the graphic does not paint over them.
            Element(*graphic, childLevel, StencilOp::Decrement, false);
        }
    }
};

} // namespace

// The camera hook is set in any case, but the frame pass is attached only to an engine that is
// already current.
void SceneRenderer::Install() {
    Camera::SetRenderer(&SceneRenderer::RenderCamera);
    if (Engine* e = Engine::Current()) {
        e->SetRenderPass(&SceneRenderer::RenderFrame);
    }
}

Camera* SceneRenderer::currentCamera() {
    return Current();
}

// Cameras that render into textures come first, so cameras drawing to the screen can show this
// frame's result. Within each group lower depth goes first: a texture camera at depth 5 still
// precedes a screen camera at depth -1.
std::vector<Camera*> SceneRenderer::FrameOrder() {
    std::vector<Camera*> cams = Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        const bool ta = a->targetTexture() != nullptr;
        const bool tb = b->targetTexture() != nullptr;
        if (ta != tb) {
            return ta;
        }
        return a->depth() < b->depth();
    });
    return cams;
}

void SceneRenderer::RenderFrame() {
    Engine* e = Engine::Current();
    RenderDevice* device = RenderDevice::Current();
    if (e) {
        for (Renderer* r : e->FindObjectsOfType<Renderer>(true)) {
            // Cleared once here rather than per camera, because RenderCamera sets the mark and a
            // second camera must not erase what the first one set.
            r->setVisible(false);
        }
    }
    const PixelRect screen{0, 0, Screen::width(), Screen::height()};
    if (device) {
        FrameInfo info;
        info.screenWidth = screen.width;
        info.screenHeight = screen.height;
        info.time = Time::time();
        info.frame = Time::frameCount();
        device->BeginFrame(info);
        device->SetTarget(nullptr);
        device->SetViewport(screen);
        // Gives the screen a known black start even when no camera clears it.
        device->Clear(kClearColor | kClearDepth | kClearStencil, Color(0.0f, 0.0f, 0.0f, 1.0f));
    }

    Camera::RenderAll();

    std::vector<Canvas*> overlays = DrawingCanvases();
    overlays.erase(
        std::remove_if(overlays.begin(), overlays.end(), [](Canvas* c) { return !DrawsAsOverlay(*c); }),
        overlays.end());
    SortBySortingOrder(overlays);
    if (device) {
        device->SetTarget(nullptr);
        device->SetViewport(screen);
        // Stencil values left by the cameras would spoil the masks of the overlays, which count
        // from zero. Colour is kept so the overlays lie on top of the scene.
        device->Clear(kClearStencil, Color(0.0f, 0.0f, 0.0f, 1.0f));
        const Mat4 projection = OverlayProjection();
        for (Canvas* c : overlays) {
            DrawCanvas(device, *c, Mat4::identity(), projection);
        }
        device->EndFrame();
    }
}

void SceneRenderer::DrawCanvas(RenderDevice* device, Canvas& canvas, const Mat4& view,
                               const Mat4& projection) {
    if (!device || !canvas.sceneObject()) {
        return;
    }
    // Every canvas starts at level 0, including a nested one drawn in its own turn, so masks above
    // it in the hierarchy do not clip it.
    CanvasWalk{device, view, projection}.Node(canvas.sceneObject(), 0, true);
}

void SceneRenderer::RenderCamera(Camera& camera, const std::function<void()>& afterRender) {
    CurrentScope scope(&camera);
    Engine* e = Engine::Current();
    RenderDevice* device = RenderDevice::Current();
    RenderTexture* target = camera.targetTexture().get();
    if (target) {
        // The texture has to exist before BeginView names it as the target.
        target->Create();
    }
    // Both matrices are taken once, before the hooks run, so all draws of this view share them
    // even if a hook moves the camera.
    const Mat4 view = camera.worldToCameraMatrix();
    const Mat4 projection = camera.projectionMatrix();
    const Mat4 viewProjection = projection * view;
    ImmediateDraw::BeginCamera(view, projection);

    if (device) {
        ViewSetup setup;
        setup.name = camera.sceneObject() ? camera.sceneObject()->name() : std::string();
        setup.target = target;
        setup.viewport = Pixels(camera.pixelRect());
        setup.clear = ClearMaskOf(camera.clearFlags());
        setup.clearFlagsName = ClearFlagsName(camera.clearFlags());
        setup.clearColor = camera.backgroundColor();
        setup.view = view;
        setup.projection = projection;
        setup.lighting = SceneLighting();
        device->BeginView(setup);
    }

    // What this camera sees.
    const bool viewTest = !device || device->cullsOutsideView();
    std::vector<Ref<Renderer>> seen;
    if (e) {
        for (Renderer* r : e->FindObjectsOfType<Renderer>()) {
            if (!r->isActiveAndEnabled() || !OnLayer(camera.cullingMask(), r->sceneObject())) {
                continue;
            }
            if (viewTest && !InView(r->bounds(), viewProjection)) {
                continue;
            }
            seen.emplace_back(r);
        }
    }
    // A hook may point a shared material at this object's own texture (one material, many
    // textures), so each renderer's draw keeps the texture its materials held right after its own
    // hook, not whatever a later object's hook left there.
    std::vector<std::vector<std::pair<const Material*, std::shared_ptr<Texture>>>> hooked(seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        if (Renderer* r = seen[i].get()) {
            RunWillRender(r->sceneObject());
        }
        // Fetched again because the hook that just ran may have destroyed this renderer.
        if (Renderer* r = seen[i].get()) {
            for (const auto& m : r->sharedMaterials()) {
                if (m) {
                    hooked[i].emplace_back(m.get(), m->mainTexture());
                }
            }
        }
    }

    // The hooks may have changed or removed what they saw; draw what is still there as it is now.
    const Vec3 eye = camera.transform() ? camera.transform()->position() : Vec3::zero();
    const Vec3 forward = camera.transform() ? camera.transform()->forward() : Vec3::forward();
    std::vector<DrawItem> items;
    for (size_t si = 0; si < seen.size(); ++si) {
        Renderer* r = seen[si].get();
        // Hooks may have destroyed or disabled the renderer since it was collected. Layer and view
        // are not tested again.
        if (!r || !r->isActiveAndEnabled()) {
            continue;
        }
        RendererMesh mesh = r->MeshForCamera(camera);
        if (!mesh.mesh) {
            continue;
        }
        // Set before the materials are looked at, so a renderer with a mesh but no material counts
        // as visible too.
        r->setVisible(true);
        // Depth along the view direction, not straight-line distance: from the origin looking
        // along +z, a centre at (3, 0, 4) has distance 4, not 5.
        const float distance = Vec3::Dot(r->bounds().center - eye, forward);
        const auto& own = r->sharedMaterials();
        const bool hasOwn = std::any_of(own.begin(), own.end(), [](const auto& m) { return m != nullptr; });
        const std::vector<std::shared_ptr<Material>> fallback{mesh.defaultMaterial};
        // The default material steps in only when every slot of the renderer is empty or null. It
        // is a list of one, so only sub-mesh 0 is drawn with it.
        const auto& materials = hasOwn || !mesh.defaultMaterial ? own : fallback;
        const int subMeshes = std::max(1, mesh.mesh->subMeshCount());
        // Sub-meshes pair with materials by index and the shorter list decides: three sub-meshes
        // with two materials draw 0 and 1. A mesh that reports no sub-meshes is treated as having
        // one.
        for (int i = 0; i < subMeshes && i < static_cast<int>(materials.size()); ++i) {
            if (!materials[static_cast<size_t>(i)]) {
                continue;
            }
            const std::shared_ptr<Material>& m = materials[static_cast<size_t>(i)];
            std::shared_ptr<Texture> texture = m->mainTexture();
            // If objects A and B share a material and their hooks set textures a and b, the
            // material now holds b, but A finds a here. Only the main texture is kept per object.
            // A material the renderer did not hold at hook time uses its present texture.
            for (const auto& [material, held] : hooked[si]) {
                if (material == m.get()) {
                    texture = held;
                    break;
                }
            }
            items.push_back({r, mesh, i, m, std::move(texture), m->renderQueue(), distance, items.size()});
        }
    }
    // Queue decides first. Below kOpaqueQueueEnd nearer items go first, so the depth test can
    // reject what they hide; from there on farther items go first, as blending needs. Distances 2
    // and 5 thus draw as 2, 5 or as 5, 2. Sorting layer and order matter only at exactly equal
    // distance, and remaining ties keep the walk order.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        if (a.distance != b.distance) {
            return a.queue < kOpaqueQueueEnd ? a.distance < b.distance : a.distance > b.distance;
        }
        if (a.renderer->sortingLayerID() != b.renderer->sortingLayerID()) {
            return a.renderer->sortingLayerID() < b.renderer->sortingLayerID();
        }
        return a.renderer->sortingOrder() < b.renderer->sortingOrder();
    });
    if (device) {
        for (const DrawItem& item : items) {
            MeshDraw d;
            d.name = item.renderer->sceneObject()->name();
            d.mesh = item.mesh.mesh.get();
            d.subMesh = item.subMesh;
            d.material = item.material.get();
            const std::shared_ptr<Texture> mainTexture =
                item.mesh.mainTexture ? item.mesh.mainTexture : item.texture;
            d.mainTexture = mainTexture.get();
            d.tint = item.mesh.tint;
            d.model = item.mesh.model;
            d.view = view;
            d.projection = projection;
            device->DrawMesh(d);
        }
        std::vector<Canvas*> canvases = DrawingCanvases();
        canvases.erase(std::remove_if(canvases.begin(), canvases.end(),
                                      [&camera](Canvas* c) {
                                          // World-space canvases obey the culling mask; a canvas
                                          // bound to this camera is drawn whatever its layer.
                                          const bool world = c->renderMode == RenderMode::WorldSpace &&
                                                             OnLayer(camera.cullingMask(), c->sceneObject());
                                          const bool ofThisCamera =
                                              c->renderMode == RenderMode::ScreenSpaceCamera &&
                                              c->worldCamera() == static_cast<UiCamera*>(&camera);
                                          return !world && !ofThisCamera;
                                      }),
                       canvases.end());
        SortBySortingOrder(canvases);
        for (Canvas* c : canvases) {
            DrawCanvas(device, *c, view, projection);
        }
    }

    // Runs while the device view and the immediate-drawing matrices are still set, so the callback
    // can draw on top of this camera's picture. It is called without a device as well.
    if (afterRender) {
        afterRender();
    }
    if (device) {
        device->EndView();
    }
    ImmediateDraw::EndCamera();
}

} // namespace engine
