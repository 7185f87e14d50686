#pragma once
// Text or binary content of a bundle entry. text() and bytes() are the same data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class TextAsset : public Asset {
public:
    TextAsset();
    TextAsset(std::string name, std::string text);
    TextAsset(std::string name, const std::vector<std::uint8_t>& bytes);
    ~TextAsset() override;
    std::string typeName() const override { return "TextAsset"; }

    const std::string& text() const { return data_; }
    std::vector<std::uint8_t> bytes() const { return {data_.begin(), data_.end()}; }
    size_t size() const { return data_.size(); }

private:
    std::string data_;
};

} // namespace engine
