/*
 * Fills the engine's component table with the widgets, pairing each class with the name that
 * object templates use for it. The headers are all needed because Register is instantiated with
 * the classes themselves. A new widget that templates may name needs its include and a line here.
 */
#include "ui/UiWidgetTypes.h"

#include "engine/serial/ComponentTypes.h"
#include "ui/Blur.h"
#include "ui/CustomButtonArea.h"
#include "ui/CutoffMask.h"
#include "ui/DisableCull.h"
#include "ui/GrayAnimation.h"
#include "ui/HSB.h"
#include "ui/LinkButton.h"
#include "ui/LocalizationAnimator.h"
#include "ui/LocalizationFont.h"
#include "ui/LocalizationImage.h"
#include "ui/LocalizationText.h"
#include "ui/LocalizationUnPackFont.h"
#include "ui/ScreenCaptureTool.h"
#include "ui/ScrollPageView.h"
#include "ui/ScrollViewNavigation.h"
#include "ui/ToggleState.h"
#include "ui/UIMaterialCache.h"
#include "ui/Glow.h"
#include "ui/LetterSpacing.h"
#include "ui/RichTextEx.h"
#include "ui/TextGlow.h"
#include "ui/TextGradient.h"

void UiWidgetTypes::Register() {
    using engine::ComponentTypes;
    // These strings are part of the stored data: a template that names a type by its old string no
    // longer finds it after a rename.
    ComponentTypes::Register<TextGlow>("TextGlow");
    ComponentTypes::Register<TextGradient>("TextGradient");
    ComponentTypes::Register<Glow>("Glow");
    ComponentTypes::Register<LetterSpacing>("LetterSpacing");
    ComponentTypes::Register<RichTextEx>("RichTextEx");
    // ToggleState declares no Visit of its own, as its references are looked up in Awake.
    ComponentTypes::Register<ToggleState>("ToggleState");
    ComponentTypes::Register<LinkButton>("LinkButton");
    ComponentTypes::Register<CustomButtonArea>("CustomButtonArea");
    ComponentTypes::Register<CutoffMask>("CutoffMask");
    ComponentTypes::Register<GrayAnimation>("GrayAnimation");
    ComponentTypes::Register<Blur>("Blur");
    ComponentTypes::Register<HSB>("HSB");
    ComponentTypes::Register<UIMaterialCache>("UIMaterialCache");
    ComponentTypes::Register<DisableCull>("DisableCull");
    // Classes in the Ostrel namespace carry the prefix in their stored name, and here the string
    // equals what typeName() returns.
    ComponentTypes::Register<Ostrel::ScrollPageView>("Ostrel.ScrollPageView");
    ComponentTypes::Register<ScrollViewNavigation>("ScrollViewNavigation");
    ComponentTypes::Register<ScreenCaptureTool>("ScreenCaptureTool");
    ComponentTypes::Register<Ostrel::LocalizationText>("Ostrel.LocalizationText");
    ComponentTypes::Register<Ostrel::LocalizationFont>("Ostrel.LocalizationFont");
    ComponentTypes::Register<Ostrel::LocalizationImage>("Ostrel.LocalizationImage");
    ComponentTypes::Register<Ostrel::LocalizationAnimator>("Ostrel.LocalizationAnimator");
    ComponentTypes::Register<Ostrel::LocalizationUnPackFont>("Ostrel.LocalizationUnPackFont");
}
