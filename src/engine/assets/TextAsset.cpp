/*
 * Stores text and raw bytes alike in one std::string, which keeps zero bytes and converts no
 * encoding.
 */
#include "engine/assets/TextAsset.h"

namespace engine {

TextAsset::TextAsset() = default;
TextAsset::TextAsset(std::string name, std::string text) : Asset(std::move(name)), data_(std::move(text)) {}
TextAsset::TextAsset(std::string name, const std::vector<std::uint8_t>& bytes)
    : Asset(std::move(name)), data_(bytes.begin(), bytes.end()) {}
TextAsset::~TextAsset() = default;

} // namespace engine
