#pragma once
// Registers the UI component types with the template reader (call once at start-up).
namespace engine {

class UiTypes {
public:
    static void Register();
};

} // namespace engine
