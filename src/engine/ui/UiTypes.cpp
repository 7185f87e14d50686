/*
 * Binds each UI component class to the string name under which ComponentTypes knows it. The name
 * is a literal separate from the C++ type, so renaming a class leaves it unchanged, and changing
 * the literal changes the key that stored data has to use. For Toggle and ToggleGroup it equals
 * what typeName() returns. A new UI component needs both its header included above and its own
 * line here, because the template argument requires the full class.
 */
#include "engine/ui/UiTypes.h"

#include "engine/serial/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void UiTypes::Register() {
    ComponentTypes::Register<RectTransform>("RectTransform");
    ComponentTypes::Register<Canvas>("Canvas");
    ComponentTypes::Register<CanvasScaler>("CanvasScaler");
    ComponentTypes::Register<CanvasGroup>("CanvasGroup");
    ComponentTypes::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentTypes::Register<EventSystem>("EventSystem");
    ComponentTypes::Register<Image>("Image");
    ComponentTypes::Register<RawImage>("RawImage");
    ComponentTypes::Register<Text>("Text");
    ComponentTypes::Register<Mask>("Mask");
    ComponentTypes::Register<Button>("Button");
    ComponentTypes::Register<Toggle>("Toggle");
    ComponentTypes::Register<ToggleGroup>("ToggleGroup");
    ComponentTypes::Register<ScrollRect>("ScrollRect");
    ComponentTypes::Register<InputField>("InputField");
    ComponentTypes::Register<Shadow>("Shadow");
    ComponentTypes::Register<Outline>("Outline");
}

} // namespace engine
