#pragma once
// Registers the component types of this folder with the template reader, and the engine's
// renderer, light and terrain types when nobody registered them yet. main.cpp calls it once.
namespace Brimwork {
void RegisterBundlesTypes();
} // namespace Brimwork
