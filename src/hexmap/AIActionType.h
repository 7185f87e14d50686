/*
 * The fixed int32_t base lets AITrigger hold stored numbers without an enumerator.
 */
#pragma once
#include <cstdint>

enum class AIActionType : int32_t { ChangeCommand = 1 };
