#pragma once
// The entry component of the start scene: switches the engine's analytics off, shows the loading
// view, starts the channel kit and the dispatcher, then the facade's start-up, and hands the two
// start-up dialogs to the game manager. Each frame the back key asks the channel to exit.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class DownloadConfirm;
class ExitConfirmPanel;
class UnpackageConfirm;

namespace engine {
class FieldVisitor;
class ObjectTemplate;
class SceneObject;
} // namespace engine

namespace Brimwork {

class Main : public engine::Behaviour {
public:
    std::string typeName() const override { return "Main"; }

    engine::Ref<ExitConfirmPanel> exitConfirm;
    engine::Ref<DownloadConfirm> downloadConfirm;
    engine::Ref<UnpackageConfirm> unpackageConfirm;
    std::shared_ptr<engine::ObjectTemplate> AttributionTemplate;
    engine::Ref<engine::SceneObject> Oplogo;
    engine::Ref<engine::SceneObject> Preloading;

    void Awake() override;
    void Start() override;
    void Update() override;
    void StartGame();

    void Visit(engine::FieldVisitor& v);

    // The crash reporter's application id: 10 lower-case hexadecimal digits, a build setting.
    static std::string CrashReportAppId();
};

} // namespace Brimwork
