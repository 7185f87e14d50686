#pragma once
// The list of tile catalogues, one per theme, that maps pick from by their theme index. A stored
// asset of the bundle "config".
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "hexmap/ListRef.h"
#include "hexmap/TileConfig.h"

namespace Ostrel {

class TileTheme : public engine::Asset {
public:
    TileTheme() : engine::Asset("Ostrel.TileTheme") {}
    std::string typeName() const override { return "Ostrel.TileTheme"; }

    ListRef<std::shared_ptr<TileConfig>> allThemes = NewList<std::shared_ptr<TileConfig>>();

    // Refuses, with a warning, a catalogue whose name is already listed.
    void AddTheme(std::shared_ptr<TileConfig> config);
    std::shared_ptr<TileConfig> GetTheme(const std::string& themeName) const;
    void RemoveTheme(const std::string& themeName);

    // The asset "Ostrel.TileTheme" of the bundle "config", or a new empty list when there is none.
    static std::shared_ptr<TileTheme> Load();
    static std::string GetPath() { return "Assets/Config/Ostrel.TileTheme.asset"; }
    void Save() {}

    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
