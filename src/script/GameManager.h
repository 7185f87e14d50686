#pragma once
// The manager that runs the start-up pipeline (unpacking, then the update check and download) and
// then hands control to the Lua scripts: the manifest bundle, "Main.lua", "Logic/Game" and the
// per-frame Game.Update.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Manager.h"
#include "content/DownloadList.h"
#include "content/IStartupDialogs.h"
#include "engine/core/Object.h"
#include "lua/LuaRef.h"

class DownloadConfirm;
class UnpackageConfirm;

namespace Brimwork {

class ResourceUnpacker;
class UpdateChecker;

class GameManager : public Manager, public IStartupDialogs {
public:
    GameManager();
    ~GameManager() override;
    std::string typeName() const override { return "GameManager"; }

    // The local paths of finished downloads (shared with the download task).
    std::shared_ptr<DownloadList> downloadFiles = std::make_shared<DownloadList>();
    lua::LuaRef gameUpdate;
    engine::Ref<DownloadConfirm> downloadConfirm;
    engine::Ref<UnpackageConfirm> unpackageConfirm;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Init();
    void CheckExtractResource();
    void StartUnpackage();
    void OnResourceInited();
    void OnInitialize();

    // The pipeline's steps under the names the scripts know; the unpacker, the update check and the
    // script index loader do the work. Each throws when the manager has not been created yet.
    bool InitLuaDecode();
    void OnExtractResource();
    void OnUpdateResource();
    bool IsDownOK(const std::string& file) const;
    void OnUpdateFailed(const std::string& file);
    static std::vector<int32_t> GetVersion(const std::string& version);
    static std::string GetMainVersion(const std::string& version);
    static std::string GetFixVersion(const std::string& version);

    ResourceUnpacker* unpacker() const { return unpacker_.get(); }
    UpdateChecker* updater() const { return updater_.get(); }

    // IStartupDialogs over the two dialogs of the start scene.
    void ShowDownloadConfirm(const std::string& text, std::function<void()> onConfirm,
                             std::function<void()> onCancel) override;
    void ShowUnpackageConfirm(const std::string& text, Buttons buttons, std::function<void()> onConfirm,
                              std::function<void()> onCancel) override;

private:
    ResourceUnpacker& Unpacker() const;
    UpdateChecker& Updater() const;
    // Queues the download of `url` for the local path `file`; with `staging`, the bytes are written
    // there until the caller has checked them.
    void BeginDownload(const std::string& url, const std::string& file, const std::string& staging = {});
    std::unique_ptr<ResourceUnpacker> unpacker_;
    std::unique_ptr<UpdateChecker> updater_;
};

} // namespace Brimwork
