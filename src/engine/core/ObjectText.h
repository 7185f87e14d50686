#pragma once
// The text form of an engine object, as logs print it: its name, then its type name in
// parentheses ("Hero (Texture2D)"; an unnamed object gives " (Texture2D)").
#include <string>

namespace engine {

class Object;

std::string ObjectText(const Object& object);

} // namespace engine
