#pragma once
// Registers the component types of this folder that object templates may name ("EmojiFilter",
// "DestroyCallback"). Called once from the registrar list (and by tests that load templates).
class CommonTypes {
public:
    static void Register();
};
