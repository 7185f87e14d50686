#pragma once
// Where the authoring steps of the piece and model tables find the project's assets. Empty means
// the application's data path. Reset with the engine.
#include <string>
#include <vector>

namespace Ostrel {

class AuthoringSettings {
public:
    static std::string& assetRoot();
    // The file names (without their last extension) of a folder under the asset root, in byte
    // order; an absent folder lists nothing.
    static std::vector<std::string> ListTemplateNames(const std::string& folder);
};

} // namespace Ostrel
