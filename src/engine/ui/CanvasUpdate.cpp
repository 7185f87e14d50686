/*
 * Rebuilds the dirty graphics found in the current engine and counts them, returning 0 when there
 * is no engine.
 */
#include "engine/ui/CanvasUpdate.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"

namespace engine {

int CanvasUpdate::Run() {
    Engine* e = Engine::Current();
    if (!e) {
        return 0;
    }
    int rebuilt = 0;
    // A rebuild runs mesh modifiers, which may destroy or deactivate other graphics.
    const std::vector<Graphic*> found = e->FindObjectsOfType<Graphic>();
    const std::vector<Ref<Graphic>> graphics(found.begin(), found.end());
    for (const Ref<Graphic>& ref : graphics) {
        Graphic* g = ref.get();
        // Tested just before each rebuild, not while collecting, so changes made by earlier
        // rebuilds in this loop are respected.
        if (!g || !g->isActiveAndEnabled() || !g->verticesDirty() || !g->canvas()) {
            continue;
        }
        Engine::Guard("Graphic.Rebuild", [g] { g->Rebuild(); });
        ++rebuilt;
    }
    return rebuilt;
}

} // namespace engine
