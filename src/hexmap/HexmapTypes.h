#pragma once
// Registers the map model's stored component and record types, so object templates can name them.
// Called once from the registrar list (and by tests that load templates).
class HexmapTypes {
public:
    static void Register();
};
