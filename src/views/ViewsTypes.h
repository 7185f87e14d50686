#pragma once
// Registers the component types of this folder that object templates may name, with their stored
// fields, and installs the board display. Called beside HexmapTypes::Register() for each engine
// (the map tool, the scene tool and the tests do the same).
class ViewsTypes {
public:
    static void Register();

    // One registrar per area of the folder, so each stays beside its classes.
    static void RegisterBoardTypes();
    static void RegisterCameraTypes();
    static void RegisterMinimapTypes();
    static void RegisterWorldTypes();
};
