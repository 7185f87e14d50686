#pragma once
// Registers the component types of this folder that object templates may name, with their stored
// fields. Called once at start-up (and by the tools and tests that read or write templates).
class UiWidgetTypes {
public:
    static void Register();
};
