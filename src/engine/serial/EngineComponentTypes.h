#pragma once
// Registers every component type of the engine with the template registry: the UI, audio and
// animation types, cameras, lights, renderers and colliders. Call once at start-up (again is
// harmless) before templates or scenes are read.
namespace engine {

void RegisterEngineComponentTypes();

} // namespace engine
