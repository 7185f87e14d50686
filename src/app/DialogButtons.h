#pragma once
// What the start-up dialogs share: translated captions and buttons bound to the dialog's handlers.
#include <functional>

namespace engine {
class Behaviour;
class Button;
class SceneObject;
class Text;
} // namespace engine

namespace dialogs {
// Replaces the text with its translation (the template holds simplified-Chinese keys).
void Translate(engine::Text* t);
// The caption of a button: the text element among its children.
engine::Text* Caption(engine::SceneObject* button);
// Calls fn on click while the owner lives.
void Bind(engine::Button* b, engine::Behaviour* owner, std::function<void()> fn);
} // namespace dialogs
