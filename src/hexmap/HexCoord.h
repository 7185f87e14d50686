#pragma once
// Axial cell coordinate (x, z), z being the row. A small mutable object compared by value; records
// that hold one hand out their own instance, and containers keyed by coordinates keep copies (the
// std::hash below), so changing x or z of a handed-out coordinate never disturbs a container.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Math.h"
#include "hexmap/HexDir.h"

namespace engine {
class FieldVisitor;
}

namespace Ostrel {

class HexCoord {
public:
    HexCoord() = default;
    HexCoord(int32_t x, int32_t z) : m_x(x), m_z(z) {}

    int32_t x() const { return m_x; }
    int32_t z() const { return m_z; }
    void setX(int32_t v) { m_x = v; }
    void setZ(int32_t v) { m_z = v; }
    // Wraps like the hash does, so no coordinate makes it overflow.
    int32_t y() const {
        return static_cast<int32_t>(0u - static_cast<uint32_t>(m_x) - static_cast<uint32_t>(m_z));
    }

    engine::Vec3 CubeCoord() const;
    // (column, row), the column using integer division toward zero on the row.
    engine::Vec2 OffsetCoord() const;
    // Centre of the cell at height 0.
    engine::Vec3 WorldCoord() const;

    // Whether the linear index column + row x width lies in 0..maxIndex. The column is not checked
    // against the width.
    bool IsExist(int32_t width, int32_t maxIndex) const;
    // The neighbour in `dir`; anything that is not a direction gives a copy of this coordinate.
    HexCoord GetCoord(HexDir dir) const;

    static HexCoord FromOffsetCoord(int32_t x, int32_t z);
    // The cell whose hexagon holds the point (y ignored).
    static HexCoord FromWorldPosition(engine::Vec3 position);

    std::string ToString() const;
    std::string ToStringBr() const;
    int32_t GetHashCode() const;
    bool Equals(const HexCoord& b) const { return m_x == b.m_x && m_z == b.m_z; }
    static bool Equals(const HexCoord& a, const HexCoord& b) { return a.Equals(b); }
    bool operator==(const HexCoord& b) const { return Equals(b); }

    void Visit(engine::FieldVisitor& v);

private:
    int32_t m_x = 0;
    int32_t m_z = 0;
};

} // namespace Ostrel

template <> struct std::hash<Ostrel::HexCoord> {
    size_t operator()(const Ostrel::HexCoord& c) const noexcept {
        return static_cast<size_t>(static_cast<uint32_t>(c.GetHashCode()));
    }
};
