/*
 * Fills the component registry with the engine's own types, so stored templates can name them. UI,
 * audio and animation types come from their own registrars, and the rest are bound to their names
 * here.
 */
#include "engine/serial/EngineComponentTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/bundle/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/WaterSurface.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/tween/AnimationTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterEngineComponentTypes() {
    UiTypes::Register();
    AudioTypes::Register();
    AnimationTypes::Register();
    // The string is the name looked up in the registry, so changing it breaks templates already
    // stored under it. The factory, field visitor and enabled accessors are derived from the C++
    // type.
    ComponentTypes::Register<Camera>("Camera");
    ComponentTypes::Register<Light>("Light");
    ComponentTypes::Register<MeshFilter>("MeshFilter");
    ComponentTypes::Register<MeshRenderer>("MeshRenderer");
    ComponentTypes::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    ComponentTypes::Register<LineRenderer>("LineRenderer");
    ComponentTypes::Register<SpriteRenderer>("SpriteRenderer");
    ComponentTypes::Register<BoxCollider>("BoxCollider");
    ComponentTypes::Register<MeshCollider>("MeshCollider");
    ComponentTypes::Register<WaterSurface>("WaterSurface");
    ComponentTypes::Register<PolygonCollider2D>("PolygonCollider2D");
}

} // namespace engine
