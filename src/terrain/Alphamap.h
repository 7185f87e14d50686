#pragma once
// A block of splat weights: width x height texels of four layers, indexed [x, y, layer].
#include <cstddef>
#include <vector>

namespace Ostrel {

class Alphamap {
public:
    static constexpr int kLayers = 4;

    Alphamap() = default;
    Alphamap(int width, int height)
        : width_(width), height_(height),
          w_(static_cast<size_t>(width) * static_cast<size_t>(height) * kLayers, 0.0f) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return w_.empty(); }
    float& at(int x, int y, int layer) { return w_[Index(x, y, layer)]; }
    float at(int x, int y, int layer) const { return w_[Index(x, y, layer)]; }

private:
    size_t Index(int x, int y, int layer) const {
        return (static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)) * kLayers +
               static_cast<size_t>(layer);
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<float> w_;
};

} // namespace Ostrel
