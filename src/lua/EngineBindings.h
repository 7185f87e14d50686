#pragma once
// The engine classes scripts see: Object, GameObject, Component, Behaviour, Transform, Time,
// Application, Screen, Input (with KeyCode and TouchPhase), PlayerPrefs, Debug, Random, and through
// the two registrars below the UI, tweens, assets, audio, rendering and physics. The value types
// (Vector2/3/4, Quaternion, Color, Rect) are the base script's tables.
struct lua_State;

namespace engine {
struct RaycastHit;
} // namespace engine

namespace lua {

class Registry;

// Everything below (it calls the other two).
void RegisterEngine(Registry& reg);
// Canvas, rectangles, UI elements and controls, the event system, tweens, animation players.
void RegisterEngineUi(Registry& reg);
// Textures, sprites, materials, shaders, meshes, fonts, text assets, clips, audio, cameras,
// renderers, lights, render settings, rays and ray casts.
void RegisterEngineAssets(Registry& reg);

// Pushes a hit as the scripts' RaycastHit, for other folders' members that hand one out.
void PushRaycastHit(lua_State* L, const engine::RaycastHit& hit);

} // namespace lua
