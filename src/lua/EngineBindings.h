#pragma once
// The engine classes scripts see: Object, GameObject, Component, Behaviour, Transform, Time,
// Application, Screen, Input (with KeyCode and TouchPhase), PlayerPrefs, Debug, Random. The value
// types (Vector2/3/4, Quaternion, Color, Rect) are the base script's tables.
namespace lua {

class Registry;

void RegisterEngine(Registry& reg);

} // namespace lua
