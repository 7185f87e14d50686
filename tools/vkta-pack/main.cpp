// vkta-pack: builds the keyed resource index, the version file and package content from a source
// folder.
#include <CLI/CLI.hpp>
#include <iostream>

#include "BundleBuilder.h"
#include "PackageWriter.h"
#include "content/AppConst.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"vkta-pack: package content and resource index builder"};
    app.require_subcommand(1);

    PackOptions options;
    // Both defaults are set before parsing, so they survive when the option is absent. The version
    // must also come before the capture_default_str call below, which copies the current value
    // into the help text.
    options.key = Brimwork::AppConst::DefaultIndexKey();
    options.appVersion = "1.0.0";

    // Binds the same PackOptions to both the index and package commands. They cannot overwrite
    // each other because require_subcommand(1) accepts exactly one command per run.
    auto common = [&](CLI::App* sub) {
        sub->add_option("SRC", options.source, "Source folder (lua/, bundles/, other files)")
            ->required()
            ->check(CLI::ExistingDirectory);
        sub->add_option("OUT", options.out, "Output folder")->required();
        sub->add_option("--key", options.key, "Key of the resource index (default: the build's key)");
        sub->add_option("--hash-id", options.hashId,
                        "Content version name (default: derived from the files)");
        sub->add_option("--app-version", options.appVersion, "Application version major.minor.patch")
            ->capture_default_str();
    };

    CLI::App* index = app.add_subcommand("index", "Write \"index\" and \"check\" for a source folder");
    common(index);

    CLI::App* package = app.add_subcommand("package", "Write a package content folder");
    common(package);
    package->add_option("--zip", options.zip,
                        "Also write an application-package-like zip (files under assets/)");
    package->add_option("--server", options.server, "Also lay the content out as an update-server folder");
    package->add_flag("--force-update", options.forceUpdate,
                      "Mark the server's version file as requiring the store version");

    std::string bundlesSource, bundlesOut;
    // This command takes neither a key nor version options, so it skips the shared set and fills
    // its own two strings.
    CLI::App* bundles = app.add_subcommand(
        "bundles", "Build asset bundles and the manifest bundle \"bundles\" (one sub-folder per bundle)");
    bundles
        ->add_option("SRC", bundlesSource,
                     "Bundle sources: one sub-folder per bundle, name.variant for a variant")
        ->required()
        ->check(CLI::ExistingDirectory);
    bundles->add_option("OUT", bundlesOut, "Output folder for the bundle files")->required();

    // Returns from main for --help and for bad arguments, with the exit code CLI11 chooses, so
    // everything below can rely on required values and on one parsed command.
    CLI11_PARSE(app, argc, argv);

    // The content library logs through the engine's log; the packer reports on its own.
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);

    std::string error;
    if (bundles->parsed()) {
        std::vector<BundleBuilder::Built> built;
        if (!BundleBuilder::BuildFolder(bundlesSource, bundlesOut, built, error)) {
            std::cerr << "vkta-pack: " << error << "\n";
            return 1;
        }
        return 0;
    }
    // With bundles handled above and exactly one command required, anything other than index must
    // be package. The zip, server and force-update options exist only on package, so they keep
    // their defaults for index.
    const bool ok =
        index->parsed() ? PackageWriter::Index(options, error) : PackageWriter::Package(options, error);
    if (!ok) {
        std::cerr << "vkta-pack: " << error << "\n";
        return 1;
    }
    return 0;
}
