#pragma once
// A tile catalogue: the terrain types of a theme with the textures of cliffs, mountains and coasts.
// A stored asset of the bundle "config".
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/Texture2D.h"
#include "hexmap/ListRef.h"
#include "hexmap/Tile.h"

namespace Ostrel {

class TileConfig : public engine::Asset {
public:
    TileConfig() : engine::Asset("Ostrel.TileConfig") {}
    std::string typeName() const override { return "Ostrel.TileConfig"; }

    ListRef<std::shared_ptr<Tile>> tiles = NewList<std::shared_ptr<Tile>>();
    // The catalogue's own name; the asset's name is that of the stored object.
    std::string name = "Default";
    std::shared_ptr<engine::Texture2D> cliffTexture;
    std::shared_ptr<engine::Texture2D> mountainTexture;
    std::shared_ptr<engine::Texture2D> coastTexture;

    void AddTile(std::shared_ptr<Tile> t);
    // Removes the first entry that is `t` itself.
    void DeleteTile(const std::shared_ptr<Tile>& t);
    // Throws std::out_of_range outside the list.
    std::shared_ptr<Tile> GetTile(int index) const;
    // The first tile, in list order, whose name, id or bit is the key; null when none is.
    std::shared_ptr<Tile> TryGetTile(const std::string& tileName) const;
    std::shared_ptr<Tile> TryGetTileByIndex(int index) const;
    std::shared_ptr<Tile> TryGetTileByBit(int index) const;
    // The splat texture of the first tile of that splat channel.
    std::shared_ptr<engine::Texture2D> GetSplat(int index) const;

    // The asset "Ostrel.TileConfig" of the bundle "config", or a new empty "Default" catalogue when
    // there is none. The name takes no part.
    static std::shared_ptr<TileConfig> Load(const std::string& themeName);
    static std::string GetPath(const std::string& themeName);
    void Save() {}

    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
