// The script-visible surface of the widgets: the text effects, rich text, small components, the
// paged scroll view and navigator, localisation and screen capture. The engine's UI classes are
// globals, so the classes without "Ostrel." are too.
#include "ui/lua_ui.h"

#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/VertexHelper.h"
#include "lua/Registry.h"
#include "ui/Glow.h"
#include "ui/LetterSpacing.h"
#include "ui/TextGlow.h"

void RegisterUi(lua::Registry& reg) {
    reg.Class<TextGlow>("TextGlow")
        .Base<engine::BaseMeshEffect>()
        .Property("m_size", &TextGlow::m_size)
        .Property("m_strength", &TextGlow::m_strength)
        .Property("m_glowColor", &TextGlow::m_glowColor)
        .Method("ModifyMesh", &TextGlow::ModifyMesh);
    reg.Class<Glow>("Glow")
        .Base<engine::BaseMeshEffect>()
        .Property("effectColor", &Glow::effectColor, &Glow::setEffectColor)
        .Property("scale", &Glow::scale, &Glow::setScale)
        .Property("useGraphicAlpha", &Glow::useGraphicAlpha, &Glow::setUseGraphicAlpha)
        .Method("ModifyMesh", &Glow::ModifyMesh);
    reg.Class<LetterSpacing>("LetterSpacing")
        .Base<engine::BaseMeshEffect>()
        .Property("spacing", &LetterSpacing::spacing, &LetterSpacing::setSpacing)
        .Method("ModifyMesh", &LetterSpacing::ModifyMesh);
}
