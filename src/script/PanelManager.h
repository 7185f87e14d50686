#pragma once
// The scripts' screens ("panels"): templates loaded from the bundle named after the panel (the last
// five kept), each shown panel wrapped in a full-screen object under the parent of its kind, a stack
// of the ordinary panels, and the notifications "OnPanelEnter", "OnPanelHide", "OnPanelResume" and
// "OnPanelClose" through the panel's script component.
//
// A whole show runs inside ShowPanel; a show asked for meanwhile (from the callback, from a panel
// script's creation or from "OnPanelEnter") is dropped. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Manager.h"
#include "engine/core/Object.h"
#include "script/PanelScript.h"
#include "script/ShowType.h"

namespace engine {
class ObjectTemplate;
class SceneObject;
class Transform;
} // namespace engine

namespace Brimwork {

class ScriptAssets;

class PanelManager : public Manager {
public:
    // Called once per show with the requested name (folder part included) and the table of the
    // panel's script named like the panel (null when there is none).
    using Callback = std::function<void(const std::string& name, const PanelScript::Table& table)>;

    static constexpr int CachesMax = 5;
    // The close button's fade, in seconds.
    static constexpr float CloseFadeSeconds = 0.2f;

    std::string typeName() const override { return "Brimwork.PanelManager"; }
    void Awake() override;

    // `panelName` may carry a folder part ("battle/ResultPanel"); the template comes from the bundle
    // "prefabs-" + the lower-case name after the last "/". Throws std::runtime_error when the
    // template cannot be loaded or shown; the manager is then ready for the next show.
    void ShowPanel(ShowType showType, const std::string& panelName, Callback luaCallback = {});
    void ShowLoading(const std::string& panelName, Callback luaCallback = {});
    void ShowReconn(const std::string& panelName, Callback luaCallback = {});
    void ShowMessage(const std::string& panelName, Callback luaCallback = {});

    // Closes the top panel of the stack, or the given one (a panel off the stack is still closed).
    void Close();
    void Close(engine::SceneObject* panel);
    void CloseAll();
    void CloseAllExcept(const std::string& name);
    void CloseLoading();
    void CloseReconn();
    // The first stacked panel, bottom first, of that name.
    engine::SceneObject* GetPanel(const std::string& name) const;
    // The panel's wrapper stops catching pointer events.
    void SetNoBlock(engine::SceneObject* panel);
    // Forgets the cache order; templates stay in the map until their names are loaded again.
    void ClearCaches();

    engine::Transform* Parent() const { return parent.get(); }
    engine::Transform* LoadingParent() const { return loadingParent.get(); }

    // --- For the host and tests ---
    // Where templates come from (the asset-bundle manager when not set).
    void SetAssets(std::shared_ptr<ScriptAssets> assets) { assets_ = std::move(assets); }
    // The stack, bottom first; panels destroyed by other means read null until a close drops them.
    std::vector<engine::SceneObject*> Panels() const;
    engine::SceneObject* CurrentPanel() const { return currentPanel.get(); }
    engine::SceneObject* LoadingPanel() const { return loading.get(); }
    engine::SceneObject* ReconnPanel() const { return reconn.get(); }
    const std::vector<std::string>& PrefabOrders() const { return prefabOrders; }
    bool IsCached(const std::string& name) const { return prefabCaches.count(name) != 0; }
    bool IsShowing() const { return showType != ShowType::None; }

private:
    ScriptAssets& Assets();
    std::shared_ptr<engine::ObjectTemplate> LoadPrefab(const std::string& name);
    void Show(const std::shared_ptr<engine::ObjectTemplate>& prefab);
    engine::SceneObject* MakePanel(const engine::ObjectTemplate& prefab, engine::Transform* wrapParent,
                                   bool append);
    void AddCloseButton(engine::SceneObject* wrap, engine::SceneObject* panel);
    void OnLuaCallback(engine::SceneObject* panel);
    void Push(engine::SceneObject* panel);
    void RemoveFromStack(engine::SceneObject* panel);
    static void DestroyPanel(engine::SceneObject* panel);
    static void Notify(engine::SceneObject* panel, const char* function);
    static PanelScript* ScriptOf(engine::SceneObject* panel);

    std::unordered_map<std::string, std::shared_ptr<engine::ObjectTemplate>> prefabCaches;
    std::vector<std::string> prefabOrders;
    ShowType showType = ShowType::None;
    std::string panelPath; // with its trailing "/"; empty when the name has none
    std::string panelName;
    Callback luaCallback;
    std::vector<engine::Ref<engine::SceneObject>> panels;
    // Weak: a destroyed panel reads null here.
    engine::Ref<engine::SceneObject> currentPanel;
    engine::Ref<engine::SceneObject> loading;
    engine::Ref<engine::SceneObject> reconn;
    engine::Ref<engine::Transform> parent;
    engine::Ref<engine::Transform> loadingParent;
    engine::Ref<engine::Transform> reconnParent;
    engine::Ref<engine::Transform> messageParent;
    std::shared_ptr<ScriptAssets> assets_;
};

} // namespace Brimwork
