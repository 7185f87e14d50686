/*
 * Keeps tile catalogues in a list keyed by name: adding goes through the lookup, so a second
 * catalogue of the same name is dropped and the first one stays. Lookup and removal walk the list
 * in order, pass over null entries and stop at the first match.
 */
#include "hexmap/TileTheme.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "hexmap/MapAssetLoader.h"

namespace Ostrel {

void TileTheme::AddTheme(std::shared_ptr<TileConfig> config) {
    // The list is public and can be replaced, even by null, so it is made here on demand.
    if (!allThemes) {
        allThemes = NewList<std::shared_ptr<TileConfig>>();
    }
    if (!config) {
        throw std::invalid_argument("TileTheme.AddTheme: no catalogue");
    }
    if (const auto existing = GetTheme(config->name)) {
        engine::Log::Warning("已经存在的主题:" + existing->name);
        return;
    }
    allThemes->push_back(std::move(config));
}

std::shared_ptr<TileConfig> TileTheme::GetTheme(const std::string& themeName) const {
    if (allThemes) {
        for (const auto& c : *allThemes) {
            if (c && c->name == themeName) {
                return c;
            }
        }
    }
    return nullptr;
}

void TileTheme::RemoveTheme(const std::string& themeName) {
    if (!allThemes) {
        return;
    }
    for (auto it = allThemes->begin(); it != allThemes->end(); ++it) {
        if (*it && (*it)->name == themeName) {
            // Erasing invalidates the iterator, so the loop ends here.
            allThemes->erase(it);
            return;
        }
    }
}

std::shared_ptr<TileTheme> TileTheme::Load() {
    if (auto t = MapAssetLoader::Current().Load<TileTheme>("config", "Ostrel.TileTheme")) {
        return t;
    }
    return std::make_shared<TileTheme>();
}

void TileTheme::Visit(engine::FieldVisitor& v) {
    VisitList(v, "allThemes", allThemes);
}

} // namespace Ostrel
