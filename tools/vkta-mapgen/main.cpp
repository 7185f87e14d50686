// vkta-mapgen: the battle-map content tool.
//   vkta-mapgen kit OUT [--catalogue FILE]      the "battle-terrain" and "config" bundle sources
//   vkta-mapgen build DESC OUT --bundles DIR    one map's bundle source, built from its description
// Exit codes: 0 done, 1 failed, 2 a map size that is not a positive multiple of 4.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

#include "MapBuilder.h"
#include "MapDescription.h"
#include "MapgenTypes.h"
#include "TerrainKit.h"
#include "engine/core/Engine.h"

#ifndef VKTA_MAPS_DIR
// Applies when the build does not define the folder. It is relative, so the default catalogue is
// then looked up from the working directory.
#define VKTA_MAPS_DIR "content/maps"
#endif

int main(int argc, char** argv) {
    CLI::App app{"vkta-mapgen: battle map content"};
    // Exactly one subcommand must be given, so after parsing a run that is not "kit" must be
    // "build".
    app.require_subcommand(1);

    std::string kitOut;
    std::string catalogue = std::string(VKTA_MAPS_DIR) + "/TileConfig.json";
    CLI::App* kit = app.add_subcommand("kit", "Write the battle-terrain and config bundle sources");
    kit->add_option("OUT", kitOut, "Output folder")->required();
    kit->add_option("--catalogue", catalogue, "Tile catalogue description");

    std::string desc;
    std::string buildOut;
    std::string bundles;
    CLI::App* build = app.add_subcommand("build", "Build one map's bundle source");
    build->add_option("DESC", desc, "Map description (JSON)")->required();
    build->add_option("OUT", buildOut, "Output folder (bundle sources)")->required();
    build->add_option("--bundles", bundles, "Packed bundles to load the kit from")->required();

    // On bad arguments or a help request the macro returns from main with CLI11's own exit code,
    // so the code below can rely on the required options.
    CLI11_PARSE(app, argc, argv);

    try {
        engine::Engine engine;
        mapgen::RegisterTypes();
        if (*kit) {
            std::ifstream in(catalogue, std::ios::binary);
            // With exceptions off, malformed text gives a discarded value instead of a throw. A
            // file that did not open supplies no text, and empty input is discarded as well.
            const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
            if (!in || j.is_discarded()) {
                std::cerr << "vkta-mapgen: cannot read the catalogue " << catalogue << "\n";
                return 1;
            }
            const mapgen::KitResult r = mapgen::WriteKit(kitOut, j);
            if (!r.ok) {
                std::cerr << "vkta-mapgen: kit: " << r.error << "\n";
                return 1;
            }
            std::cout << "vkta-mapgen: wrote " << r.written.size() << " kit files to " << kitOut << "\n";
            return 0;
        }
        mapgen::MapDescription d;
        // Caught here and not by the outer handler, because sizeError decides between exit codes 2
        // and 1. Other exceptions pass on to the outer handler and end in 1.
        try {
            d = mapgen::ReadDescriptionFile(desc);
        } catch (const mapgen::DescriptionError& e) {
            std::cerr << e.what() << "\n";
            return e.sizeError ? 2 : 1;
        }
        // A non-zero result goes out unchanged as the exit code, with no further message from
        // here.
        const int rc = mapgen::BuildMap(d, buildOut, bundles, std::cerr);
        if (rc == 0) {
            std::cout << "vkta-mapgen: built " << d.name << " into " << buildOut << "\n";
        }
        return rc;
    } catch (const std::exception& e) {
        std::cerr << "vkta-mapgen: " << e.what() << "\n";
        return 1;
    }
}
