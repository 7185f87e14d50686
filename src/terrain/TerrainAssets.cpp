/*
 * Looks up assets by name through the current map loader; a missing material throws, while a
 * template result is passed on as it is.
 */
#include "terrain/TerrainAssets.h"

#include <stdexcept>

#include "hexmap/MapAssetLoader.h"

namespace Ostrel {

std::shared_ptr<engine::Material> TerrainAssets::CopyMaterial(const std::string& name) {
    auto m = MapAssetLoader::Current().Load<engine::Material>(kBundle, name);
    if (!m) {
        throw std::runtime_error(std::string("the bundle \"") + kBundle + "\" has no material \"" + name + "\"");
    }
    // Callers' property changes stay on their own clone.
    return m->Clone();
}

std::shared_ptr<engine::ObjectTemplate> TerrainAssets::Template(const std::string& name) {
    return MapAssetLoader::Current().LoadTemplate(kBundle, name);
}

} // namespace Ostrel
