/*
 * Forwards asset construction to Object; a copy hands on just the name.
 */
#include "engine/assets/Asset.h"

namespace engine {

Asset::Asset() = default;
Asset::Asset(std::string name) : Object(std::move(name)) {}
Asset::Asset(const Asset& other) : Object(other.name()) {}
Asset::~Asset() = default;

} // namespace engine
