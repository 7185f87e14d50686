/*
 * Joins name() with the virtual typeName(), so an overriding subclass shows its own type.
 */
#include "engine/core/ObjectText.h"

#include "engine/core/Object.h"

namespace engine {

std::string ObjectText(const Object& object) { return object.name() + " (" + object.typeName() + ")"; }

} // namespace engine
