/*
 * Keeps an ordered tile list and answers lookups by position, name, id, bit or splat channel. The
 * keyed lookups share one linear search in which the earliest match wins, so list order matters
 * when keys repeat.
 */
#include "hexmap/TileConfig.h"

#include <algorithm>
#include <stdexcept>

#include "hexmap/MapAssetLoader.h"

namespace Ostrel {

namespace {
// A null list and null entries are skipped, so match receives a real tile.
template <class P> std::shared_ptr<Tile> First(const ListRef<std::shared_ptr<Tile>>& tiles, P&& match) {
    if (tiles) {
        for (const auto& t : *tiles) {
            if (t && match(*t)) {
                return t;
            }
        }
    }
    return nullptr;
}
} // namespace

void TileConfig::AddTile(std::shared_ptr<Tile> t) {
    if (!tiles) {
        tiles = NewList<std::shared_ptr<Tile>>();
    }
    tiles->push_back(std::move(t));
}

void TileConfig::DeleteTile(const std::shared_ptr<Tile>& t) {
    if (!tiles) {
        return;
    }
    const auto it = std::find(tiles->begin(), tiles->end(), t);
    if (it != tiles->end()) {
        tiles->erase(it);
    }
}

std::shared_ptr<Tile> TileConfig::GetTile(int index) const {
    // Negative values are ruled out before the cast to size_t, which would turn them into huge
    // indexes.
    if (!tiles || index < 0 || static_cast<size_t>(index) >= tiles->size()) {
        throw std::out_of_range("TileConfig.GetTile: index " + std::to_string(index) + " out of range");
    }
    return (*tiles)[static_cast<size_t>(index)];
}

std::shared_ptr<Tile> TileConfig::TryGetTile(const std::string& tileName) const {
    return First(tiles, [&](const Tile& t) { return t.name == tileName; });
}

std::shared_ptr<Tile> TileConfig::TryGetTileByIndex(int index) const {
    return First(tiles, [&](const Tile& t) { return t.id == index; });
}

// The key is compared whole, not as a mask: key 6 does not find a tile whose bit is 4 or 2.
std::shared_ptr<Tile> TileConfig::TryGetTileByBit(int index) const {
    return First(tiles, [&](const Tile& t) { return t.bit == index; });
}

std::shared_ptr<engine::Texture2D> TileConfig::GetSplat(int index) const {
    // The first tile of the channel decides. If it has no style or texture the result is null, and
    // later tiles of that channel are not tried.
    const auto t = First(tiles, [&](const Tile& x) { return x.splatID == index; });
    return t && t->splatStyle ? t->splatStyle->texture : nullptr;
}

std::shared_ptr<TileConfig> TileConfig::Load(const std::string& /*themeName*/) {
    if (auto c = MapAssetLoader::Current().Load<TileConfig>("config", "Ostrel.TileConfig")) {
        return c;
    }
    // The fallback is a fresh object per call, so changes to one are not seen by later callers.
    return std::make_shared<TileConfig>();
}

std::string TileConfig::GetPath(const std::string& themeName) {
    // For the theme "Snow" this gives "Assets/Config/Ostrel.TileConfig-Snow.asset"; Load does not
    // use this path.
    return "Assets/Config/Ostrel.TileConfig-" + themeName + ".asset";
}

void TileConfig::Visit(engine::FieldVisitor& v) {
    VisitList(v, "tiles", tiles);
    v.Field("name", name);
    v.Field("cliffTexture", cliffTexture);
    v.Field("mountainTexture", mountainTexture);
    v.Field("coastTexture", coastTexture);
}

} // namespace Ostrel
