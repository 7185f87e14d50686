#include "ui/UiWidgetTypes.h"

#include "engine/serial/ComponentTypes.h"
#include "ui/Glow.h"
#include "ui/LetterSpacing.h"
#include "ui/RichTextEx.h"
#include "ui/TextGlow.h"
#include "ui/TextGradient.h"

void UiWidgetTypes::Register() {
    using engine::ComponentTypes;
    ComponentTypes::Register<TextGlow>("TextGlow");
    ComponentTypes::Register<TextGradient>("TextGradient");
    ComponentTypes::Register<Glow>("Glow");
    ComponentTypes::Register<LetterSpacing>("LetterSpacing");
    ComponentTypes::Register<RichTextEx>("RichTextEx");
}
