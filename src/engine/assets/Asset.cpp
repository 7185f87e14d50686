#include "engine/assets/Asset.h"

namespace engine {

Asset::Asset() = default;
Asset::Asset(std::string name) : Object(std::move(name)) {}
Asset::Asset(const Asset& other) : Object(other.name()) {}
Asset::~Asset() = default;

std::string Asset::InstanceName() const {
    const std::string& n = name();
    const std::string suffix = " (Instance)";
    // A copy of a copy is not renamed twice.
    const bool named = n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
    return named ? n : n + suffix;
}

} // namespace engine
