/*
 * Turns a panel name into a template, an instance inside a full-screen wrapper and, for the
 * ordinary kinds, an entry on a stack. ShowPanel stores the request in members, LoadPrefab finds
 * the template, and Show picks the parent and the fate of the older panels before handing over to
 * MakePanel and OnLuaCallback. Closing runs the other way: notify the script, leave the stack,
 * destroy the wrapper, wake the new top. Awake must have found the parent objects first, since
 * MakePanel throws without one.
 */
#include "script/PanelManager.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "script/ResourceManagerAssets.h"

using engine::Ref;
using engine::SceneObject;

namespace Brimwork {

namespace {

// Null passes through, so a missing scene object only shows up later, when MakePanel refuses to
// build under a null parent.
engine::Transform* TransformOf(SceneObject* o) {
    return o ? o->transform() : nullptr;
}

// The object must have been created with a RectTransform, because the cast is unchecked. Anchors
// at 0 and 1 with zero offsets pin all four edges to the parent's, so the object follows its size.
void FillParent(SceneObject* o) {
    auto* rt = static_cast<engine::RectTransform*>(o->transform());
    rt->setAnchorMin({0.0f, 0.0f});
    rt->setAnchorMax({1.0f, 1.0f});
    rt->setOffsetMin({0.0f, 0.0f});
    rt->setOffsetMax({0.0f, 0.0f});
}

// Alpha 0 makes the image invisible while it can still take pointer events, which is how a wrapper
// blocks what lies below it.
engine::Image* AddClearImage(SceneObject* o) {
    auto* image = o->AddComponent<engine::Image>();
    image->setColor(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    return image;
}

std::string Lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

void PanelManager::Awake() {
    prefabCaches.clear();
    prefabOrders.clear();
    panels.clear();
    SceneObject* loadingObject = SceneObject::FindWithTag("Loading");
    if (loadingObject == nullptr) {
        engine::Log::Error("PanelManager: the scene has no object tagged \"Loading\"");
    }
    loadingParent = TransformOf(loadingObject);
    reconnParent = TransformOf(SceneObject::FindWithTag("Reconn"));
    messageParent = TransformOf(SceneObject::Find("Message"));
    SceneObject* panelsObject = SceneObject::FindWithTag("Panels");
    if (panelsObject == nullptr) {
        engine::Log::Error("PanelManager: the scene has no object tagged \"Panels\"");
    }
    parent = TransformOf(panelsObject);
}

// Chosen at each call, so a source given through SetAssets takes effect from the next load.
ScriptAssets& PanelManager::Assets() {
    if (assets_) {
        return *assets_;
    }
    return ResourceManagerAssets::Shared();
}

// Splits the name at its last slash: "battle/ResultPanel" gives panelPath "battle/" and panelName
// "ResultPanel". Only the second part picks the bundle and the template; the callback gets both
// joined again.
void PanelManager::ShowPanel(ShowType type, const std::string& name, Callback callback) {
    if (showType != ShowType::None) {
        return;
    }
    // Set before anything is loaded or any script runs, so that a show requested from inside this
    // one meets the check above.
    showType = type;
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
        panelPath.clear();
        panelName = name;
    } else {
        panelPath = name.substr(0, slash + 1);
        panelName = name.substr(slash + 1);
    }
    luaCallback = std::move(callback);
    // However the show ends, the manager is ready for the next one: a failed load or a raising
    // script must not leave the show marked as running (every later show would be dropped).
    struct EndOfShow {
        PanelManager* self;
        // Runs on return and on a throw alike. Clearing the callback also releases what it
        // captured when a failed load left it uncalled.
        ~EndOfShow() {
            self->showType = ShowType::None;
            self->luaCallback = nullptr;
        }
    } endOfShow{this};
    Show(LoadPrefab(panelName));
}

void PanelManager::ShowLoading(const std::string& name, Callback callback) {
    ShowPanel(ShowType::Loading, name, std::move(callback));
}
void PanelManager::ShowReconn(const std::string& name, Callback callback) {
    ShowPanel(ShowType::Reconn, name, std::move(callback));
}
void PanelManager::ShowMessage(const std::string& name, Callback callback) {
    ShowPanel(ShowType::Message, name, std::move(callback));
}

// A least-recently-used cache: prefabOrders runs from the oldest use to the newest, and
// prefabCaches holds the templates. Whether a name counts as cached is decided by the order list,
// not by the map.
std::shared_ptr<engine::ObjectTemplate> PanelManager::LoadPrefab(const std::string& name) {
    std::shared_ptr<engine::ObjectTemplate> prefab;
    auto order = std::find(prefabOrders.begin(), prefabOrders.end(), name);
    if (order != prefabOrders.end()) {
        engine::Log::Info("Load " + name + " from Cache!");
        // Moving the name to the back marks it as just used. With A B C D E cached, asking for A
        // gives B C D E A, so a following F pushes out B instead of A.
        prefabOrders.erase(order);
        prefabOrders.push_back(name);
        prefab = prefabCaches[name];
    } else {
        const std::string bundle = "prefabs-" + Lower(name);
        // An asset of another type makes the cast null and is reported just like a missing one.
        prefab = std::dynamic_pointer_cast<engine::ObjectTemplate>(
            Assets().LoadAsset(bundle, name, engine::AssetTypeFilter::Any()));
        if (!prefab) {
            // Not cached: the next show of this name tries the bundle again.
            throw std::runtime_error("ShowPanel: no panel template \"" + name + "\" in the bundle \"" +
                                     bundle + "\"");
        }
        prefabCaches[name] = prefab;
        prefabOrders.push_back(name);
    }
    // The requested name is at the back by now, so trimming from the front cannot evict it while
    // CachesMax is at least 1.
    while (prefabOrders.size() > static_cast<size_t>(CachesMax)) {
        prefabCaches.erase(prefabOrders.front());
        prefabOrders.erase(prefabOrders.begin());
    }
    return prefab;
}

// Works on the request ShowPanel stored. In Append, Replace and Open the callback and
// "OnPanelEnter" run before Push, so GetPanel cannot find the new panel from there yet; in
// ReplaceAll it is already stacked.
void PanelManager::Show(const std::shared_ptr<engine::ObjectTemplate>& prefab) {
    switch (showType) {
    case ShowType::Append: {
        SceneObject* panel = MakePanel(*prefab, parent.get(), true);
        OnLuaCallback(panel);
        Push(panel);
        break;
    }
    case ShowType::Replace: {
        // The replaced panel goes without "OnPanelClose". With no current panel, this simply adds
        // the new one.
        if (SceneObject* current = currentPanel.get()) {
            RemoveFromStack(current);
            DestroyPanel(current);
        }
        SceneObject* panel = MakePanel(*prefab, parent.get(), false);
        OnLuaCallback(panel);
        Push(panel);
        break;
    }
    case ShowType::ReplaceAll: {
        const auto stacked = panels;
        for (const auto& p : stacked) {
            DestroyPanel(p.get());
        }
        panels.clear();
        SceneObject* panel = MakePanel(*prefab, parent.get(), false);
        engine::Log::Warning("ReplaceAll:" + panel->name());
        Push(panel);
        OnLuaCallback(panel);
        break;
    }
    case ShowType::Open: {
        SceneObject* panel = MakePanel(*prefab, parent.get(), false);
        OnLuaCallback(panel);
        // "OnPanelHide" runs script code that may close panels and change the stack, so the loop
        // walks a copy and reads each weak reference afresh. The new panel is pushed after the
        // loop, or it would be hidden too.
        const auto stacked = panels;
        for (const auto& p : stacked) {
            if (SceneObject* hidden = p.get()) {
                hidden->SetActive(false);
                Notify(hidden, "OnPanelHide");
            }
        }
        Push(panel);
        break;
    }
    case ShowType::Loading: {
        SceneObject* panel = MakePanel(*prefab, loadingParent.get(), false);
        OnLuaCallback(panel);
        // Held outside the stack, so CloseAll and GetPanel do not see it; CloseLoading removes it.
        loading = panel;
        break;
    }
    case ShowType::Reconn: {
        SceneObject* panel = MakePanel(*prefab, reconnParent.get(), false);
        OnLuaCallback(panel);
        reconn = panel;
        break;
    }
    case ShowType::Message: {
        SceneObject* panel = MakePanel(*prefab, messageParent.get(), false);
        OnLuaCallback(panel);
        break;
    }
    // Reached after the template has been loaded, so a name without a template throws before the
    // callback is called.
    default:
        // No panel is made for an unknown kind; the script still hears back.
        if (luaCallback) {
            Callback callback = std::move(luaCallback);
            luaCallback = nullptr;
            callback(panelPath + panelName, nullptr);
        }
        break;
    }
}

// Builds wrapper first, panel inside it, and for Append a close button beside the panel. The
// returned object is the panel; its wrapper is reached through parentObject.
SceneObject* PanelManager::MakePanel(const engine::ObjectTemplate& prefab, engine::Transform* wrapParent,
                                     bool append) {
    if (wrapParent == nullptr) {
        throw std::runtime_error("ShowPanel: the scene has no parent object for the panel \"" + panelName +
                                 "\"");
    }
    // DestroyPanel recognises the wrapper by this "Wrap" ending, so the two must change together.
    SceneObject* wrap = SceneObject::CreateWith<engine::RectTransform>(panelName + "Wrap");
    if (append) {
        AddClearImage(wrap);
    }
    wrap->transform()->SetParent(wrapParent, false);
    FillParent(wrap);
    SceneObject* panel = nullptr;
    // The wrapper is already in the scene, so a failed instantiation has to remove it, or an empty
    // full-screen object would remain and, for Append, block input.
    try {
        panel = engine::Instantiate(prefab, wrap->transform(), false);
    } catch (...) {
        engine::Engine::Destroy(wrap);
        throw;
    }
    if (panel == nullptr) {
        engine::Engine::Destroy(wrap);
        throw std::runtime_error("ShowPanel: the panel template \"" + prefab.name() + "\" made no object");
    }
    // GetPanel and CloseAllExcept compare against this name, which is the template's own and has
    // no folder part.
    panel->setName(prefab.name());
    if (append) {
        AddCloseButton(wrap, panel);
    }
    return panel;
}

void PanelManager::AddCloseButton(SceneObject* wrap, SceneObject* panel) {
    SceneObject* closeObject = SceneObject::CreateWith<engine::RectTransform>("CloseButton");
    closeObject->transform()->SetParent(wrap->transform(), false);
    FillParent(closeObject);
    AddClearImage(closeObject);
    auto* button = closeObject->AddComponent<engine::Button>();
    // The button closes its own panel, once: a second click during the fade does nothing, and a
    // panel pushed meanwhile is not the one that goes.
    auto pressed = std::make_shared<bool>(false);
    // The references and the flag are captured by value. Sharing the flag through a pointer lets
    // every copy of the listener see the same press.
    button->onClick.AddListener([self = Ref<PanelManager>(this), target = Ref<SceneObject>(panel), pressed] {
        if (*pressed || !target) {
            return;
        }
        *pressed = true;
        engine::CanvasGroup* group = engine::CanvasGroup::GetOrAdd(target.get());
        // The panel stays stacked during the fade and is closed at its end, so "OnPanelClose"
        // arrives after the panel has faded out.
        engine::Tweens::Fade(group, 0.0f, CloseFadeSeconds)->OnComplete([self, target] {
            if (self && target) {
                self->Close(target.get());
            }
        });
    });
    // The first sibling lies behind the panel, so the button gets the clicks that miss the panel's
    // own graphics.
    closeObject->transform()->SetAsFirstSibling();
    // Starts inactive and takes clicks only once something activates it.
    closeObject->SetActive(false);
}

// The callback comes before "OnPanelEnter", so whoever asked for the panel can prepare its table
// before the script is told it has entered.
void PanelManager::OnLuaCallback(SceneObject* panel) {
    if (luaCallback) {
        // Moved out and cleared before the call, so it runs once at most. The explicit null is
        // needed because a moved-from std::function has an unspecified state.
        Callback callback = std::move(luaCallback);
        luaCallback = nullptr;
        PanelScript* script = ScriptOf(panel);
        callback(panelPath + panelName, script ? script->PanelTable(panelName) : nullptr);
    }
    Notify(panel, "OnPanelEnter");
}

void PanelManager::Push(SceneObject* panel) {
    panels.emplace_back(panel);
    currentPanel = panel;
}

// A panel that is not stacked leaves the stack unchanged.
void PanelManager::RemoveFromStack(SceneObject* panel) {
    auto it = std::find_if(panels.begin(), panels.end(),
                           [panel](const Ref<SceneObject>& p) { return p.get() == panel; });
    if (it != panels.end()) {
        panels.erase(it);
    }
}

// Removes the panel with its wrapper, and does not touch the stack or notify the script; callers
// do that themselves.
void PanelManager::DestroyPanel(SceneObject* panel) {
    if (engine::IsNull(panel)) {
        return;
    }
    // A close-button fade still running must not close the panel a second time.
    if (auto* group = panel->GetComponent<engine::CanvasGroup>()) {
        engine::Tweens::Kill(group);
    }
    SceneObject* wrap = panel->parentObject();
    const std::string suffix = "Wrap";
    // The size test comes first because a shorter name would make the start position wrap around
    // and compare throw. "ResultPanelWrap" has 15 characters, so the last 4 are compared from
    // position 11. A parent without the ending is left alone and only the panel goes.
    const bool wrapped =
        wrap != nullptr && wrap->name().size() >= suffix.size() &&
        wrap->name().compare(wrap->name().size() - suffix.size(), suffix.size(), suffix) == 0;
    engine::Engine::Destroy(wrapped ? wrap : panel);
}

void PanelManager::Notify(SceneObject* panel, const char* function) {
    if (PanelScript* script = ScriptOf(panel)) {
        script->PanelNotify(function);
    }
}

PanelScript* PanelManager::ScriptOf(SceneObject* panel) {
    return engine::IsNull(panel) ? nullptr : panel->GetComponent<PanelScript>();
}

void PanelManager::Close() {
    Close(nullptr);
}

// After the close, whichever panel is on top is activated and gets "OnPanelResume", even if it was
// on top before: closing B in A B C leaves A C and resumes C.
void PanelManager::Close(SceneObject* panel) {
    if (!panels.empty()) {
        const bool top = engine::IsNull(panel);
        SceneObject* target = top ? panels.back().get() : panel;
        if (target != nullptr) {
            // Sent while the panel still exists and is stacked, so its script can use its objects
            // one last time.
            Notify(target, "OnPanelClose");
            RemoveFromStack(target);
            DestroyPanel(target);
        } else if (top) {
            panels.pop_back(); // the top panel was destroyed by other means
        }
    }
    if (!panels.empty()) {
        SceneObject* top = panels.back().get();
        // The reference may be dead if that panel was destroyed by other means; currentPanel then
        // reads null and nothing is resumed.
        currentPanel = top;
        if (top != nullptr) {
            top->SetActive(true);
            Notify(top, "OnPanelResume");
        }
    } else {
        currentPanel.reset();
    }
}

void PanelManager::CloseAll() {
    engine::Log::Warning("CloseAll");
    // A copy, because "OnPanelClose" may run script code that closes further panels. Those already
    // gone read null and are skipped.
    const auto stacked = panels;
    for (const auto& p : stacked) {
        if (SceneObject* panel = p.get()) {
            Notify(panel, "OnPanelClose");
            DestroyPanel(panel);
        }
    }
    panels.clear();
}

// The kept panel is neither activated nor sent "OnPanelResume", so one hidden by Open stays
// hidden.
void PanelManager::CloseAllExcept(const std::string& name) {
    engine::Log::Warning("CloseAllExcept");
    Ref<SceneObject> kept;
    const auto stacked = panels;
    for (const auto& p : stacked) {
        SceneObject* panel = p.get();
        if (panel == nullptr) {
            continue;
        }
        if (panel->name() != name) {
            Notify(panel, "OnPanelClose");
            DestroyPanel(panel);
        } else {
            kept = p;
        }
    }
    panels.clear();
    if (kept) {
        panels.push_back(kept);
    }
}

// Sends no "OnPanelClose", unlike the stacked panels. Without a loading panel it does nothing.
void PanelManager::CloseLoading() {
    DestroyPanel(loading.get());
    loading.reset();
}

void PanelManager::CloseReconn() {
    DestroyPanel(reconn.get());
    reconn.reset();
}

// Hidden panels are found too. The name must come without its folder: "ResultPanel", not
// "battle/ResultPanel".
SceneObject* PanelManager::GetPanel(const std::string& name) const {
    for (const auto& p : panels) {
        if (SceneObject* panel = p.get(); panel != nullptr && panel->name() == name) {
            return panel;
        }
    }
    return nullptr;
}

void PanelManager::SetNoBlock(SceneObject* panel) {
    if (engine::IsNull(panel) || panel->parentObject() == nullptr) {
        return;
    }
    // Only Append gives its wrapper an image, so for the other kinds this normally changes
    // nothing. The close button has an image of its own and is unaffected.
    if (auto* image = panel->parentObject()->GetComponent<engine::Image>()) {
        image->raycastTarget = false;
    }
}

void PanelManager::ClearCaches() {
    // Enough to force fresh loads, since LoadPrefab consults this list first and overwrites the
    // map entry afterwards.
    prefabOrders.clear();
}

std::vector<SceneObject*> PanelManager::Panels() const {
    std::vector<SceneObject*> out;
    for (const auto& p : panels) {
        out.push_back(p.get());
    }
    return out;
}

} // namespace Brimwork
