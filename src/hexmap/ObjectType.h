#pragma once
// Kinds of scenario object.
#include <cstdint>

namespace Ostrel {
enum class ObjectType : int32_t { Building = 0, Unit = 1 };
} // namespace Ostrel
