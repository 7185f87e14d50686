/*
 * Points the shared asset root at OUT, lets both tables fill themselves, then puts the old root
 * back before the texts go out.
 */
#include "TerrainTables.h"

#include "terrain/AuthoringSettings.h"
#include "terrain/CliffConfig.h"
#include "terrain/MountainConfig.h"

namespace mapgen {

void WriteTables(const std::string& out, KitFiles& files) {
    // Copied, because assetRoot() gives access to the setting itself and the next line overwrites
    // it.
    const std::string previousRoot = Ostrel::AuthoringSettings::assetRoot();
    Ostrel::AuthoringSettings::assetRoot() = out;
    Ostrel::CliffConfig cliffs;
    cliffs.InitAll();
    Ostrel::MountainConfig mountains;
    mountains.InitAll();
    Ostrel::AuthoringSettings::assetRoot() = previousRoot;
    files.Write("config/Ostrel.CliffConfig.asset", StoredAssetText(cliffs, "Ostrel.CliffConfig"));
    files.Write("config/Ostrel.MountainConfig.asset", StoredAssetText(mountains, "Ostrel.MountainConfig"));
}

} // namespace mapgen
