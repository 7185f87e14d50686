#pragma once
// The managers the facade's start-up adds, in start-up order, and the component types of the start
// scene. Installed once before the start scene loads.
namespace Brimwork {

class StartUpPlan {
public:
    // Installs the start-up command's manager list.
    static void Install();
    // The manager list of the editor-play entry (no download worker and no game manager).
    static void AddEditorManagers();
    // Registers the component types of the engine and of the folders up to this one that the start
    // scene and the content's templates may name (the map folders register their own).
    static void RegisterTypes();
};

} // namespace Brimwork
