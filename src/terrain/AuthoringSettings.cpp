/*
 * Supplies the root folder of the project's assets and lists the file names in a folder below it.
 */
#include "terrain/AuthoringSettings.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace Ostrel {

std::string& AuthoringSettings::assetRoot() {
    static std::string* root = [] {
        // The hook is registered once, on the first call, and empties the string in place, so
        // references handed out earlier stay valid.
        engine::Engine::AddResetHook([] { assetRoot().clear(); });
        return new std::string();
    }();
    return *root;
}

std::vector<std::string> AuthoringSettings::ListTemplateNames(const std::string& folder) {
    // Root and folder are joined as plain text, so the folder must bring its own leading slash.
    const std::string root = assetRoot().empty() ? engine::Application::dataPath() : assetRoot();
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(root + folder), ec)) {
        if (e.is_regular_file(ec)) {
            files.push_back(e.path().filename().string());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the result repeatable.
    std::sort(files.begin(), files.end());
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const std::string& f : files) {
        const auto dot = f.rfind('.');
        names.push_back(dot == std::string::npos ? f : f.substr(0, dot));
    }
    return names;
}

} // namespace Ostrel
