/*
 * Holds one quality level in a function-local static, whose first use also registers the engine
 * reset hook that restores the default.
 */
#include "engine/render/QualitySettings.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
int& Level() {
    static int* level = [] {
        Engine::AddResetHook([] { Level() = QualitySettings::kDefaultLevel; });
        return new int(QualitySettings::kDefaultLevel);
    }();
    return *level;
}
} // namespace

int QualitySettings::GetQualityLevel() {
    return Level();
}

void QualitySettings::SetQualityLevel(int level) {
    Level() = level;
}

} // namespace engine
