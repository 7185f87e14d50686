#pragma once
// The content folder's name for the engine's atomic file writes (same functions, same fault hook).
#include "engine/core/AtomicFile.h"

namespace Brimwork {
using AtomicFile = engine::AtomicFile;
} // namespace Brimwork
