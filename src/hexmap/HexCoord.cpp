/*
 * Converts a cell's axial coordinate to and from offset and world form, and steps to its
 * neighbours. Only x and z are stored; y is derived so that the three sum to zero. FromOffsetCoord
 * reverses OffsetCoord, and FromWorldPosition reverses WorldCoord with the same HexConfig steps
 * and offsets, so the two sides of a pair have to change together.
 */
#include "hexmap/HexCoord.h"

#include <cmath>

#include "engine/serial/FieldVisitor.h"
#include "hexmap/HexConfig.h"

namespace Ostrel {

engine::Vec3 HexCoord::CubeCoord() const {
    return {static_cast<float>(m_x), static_cast<float>(y()), static_cast<float>(m_z)};
}

namespace {
// Neighbour steps wrap instead of overflowing at the ends of the 32-bit range.
int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
} // namespace

engine::Vec2 HexCoord::OffsetCoord() const {
    // Widened to 64 bits so the sum cannot overflow before it becomes a float. x = -1, z = 3 gives
    // column -1 + 1 = 0 in row 3.
    return {static_cast<float>(int64_t{m_x} + m_z / 2), static_cast<float>(m_z)};
}

engine::Vec3 HexCoord::WorldCoord() const {
    const int64_t column = int64_t{m_x} + m_z / 2;
    const int32_t row = m_z;
    // Subtracting row / 2 cancels the shift inside the column and leaves x + row * 0.5, which sets
    // odd rows half a column aside. With the built-in offsets, x = -1, z = 3 gives 0.5 * 17.320507
    // + 17.320507 = 25.98 for wx and 3 * 15 + 18.660254 = 63.66 for wz.
    const float wx =
        (static_cast<float>(column) + static_cast<float>(row) * 0.5f - static_cast<float>(row / 2)) *
            HexConfig::columnStep +
        HexConfig::offsetX();
    const float wz = static_cast<float>(row) * HexConfig::rowStep + HexConfig::offsetZ();
    return {wx, 0.0f, wz};
}

bool HexCoord::IsExist(int32_t width, int32_t maxIndex) const {
    const engine::Vec2 o = OffsetCoord();
    const int index = engine::Maths::FloorToInt(o.x + o.y * static_cast<float>(width));
    return index >= 0 && index <= maxIndex;
}

HexCoord HexCoord::GetCoord(HexDir dir) const {
    // Each step raises one of x, y, z by one and lowers another, so the sum stays zero; NE, for
    // example, raises z and thereby lowers y.
    switch (dir) {
    case HexDir::NE:
        return {m_x, Add(m_z, 1)};
    case HexDir::E:
        return {Add(m_x, 1), m_z};
    case HexDir::SE:
        return {Add(m_x, 1), Add(m_z, -1)};
    case HexDir::SW:
        return {m_x, Add(m_z, -1)};
    case HexDir::W:
        return {Add(m_x, -1), m_z};
    case HexDir::NW:
        return {Add(m_x, -1), Add(m_z, 1)};
    default:
        return *this;
    }
}

HexCoord HexCoord::FromOffsetCoord(int32_t x, int32_t z) {
    // z / 2 must truncate toward zero as in OffsetCoord, or negative rows would not survive the
    // round trip: column 0, row -3 gives x = 1, and 1 + (-1) is column 0 again.
    return {Add(x, -(z / 2)), z};
}

HexCoord HexCoord::FromWorldPosition(engine::Vec3 position) {
    const float fx = (position.x - HexConfig::offsetX()) / HexConfig::columnStep;
    // Two row steps in the divisor make fz half the row number, so fx - fz is the fractional axial
    // x and cz, which equals 2 * fz, the fractional row.
    const float fz = (position.z - HexConfig::offsetZ()) / (2.0f * HexConfig::rowStep);
    const float cx = fx - fz;
    const float cy = -fx - fz;
    const float cz = -cx - cy;
    // Half to even, as everywhere in the engine's maths.
    int ix = engine::Maths::RoundToInt(cx);
    const int iy = engine::Maths::RoundToInt(cy);
    int iz = engine::Maths::RoundToInt(cz);
    // Rounding three parts separately can break the zero sum, so the part with the largest error
    // is recomputed from the other two. (0.45, -0.8, 0.35) rounds to (0, -1, 0); x is furthest off
    // and becomes 1, giving cell (1, 0). When y is furthest off nothing changes, as y is not
    // stored.
    if (int64_t{ix} + iy + iz != 0) {
        const float dx = std::fabs(cx - static_cast<float>(ix));
        const float dy = std::fabs(cy - static_cast<float>(iy));
        const float dz = std::fabs(cz - static_cast<float>(iz));
        if (dx > dy && dx > dz) {
            ix = static_cast<int32_t>(-int64_t{iy} - iz);
        } else if (dz > dy) {
            iz = static_cast<int32_t>(-int64_t{ix} - iy);
        }
    }
    return {ix, iz};
}

std::string HexCoord::ToString() const {
    // Appended piece by piece: GCC 12 at -O3 reports a false overlap for "text" + std::string.
    std::string out = "(";
    out += std::to_string(m_x);
    out += ", ";
    out += std::to_string(y());
    out += ", ";
    out += std::to_string(m_z);
    return out + ")";
}

std::string HexCoord::ToStringBr() const {
    return std::to_string(m_x) + "\n" + std::to_string(y()) + "\n" + std::to_string(m_z);
}

// Substituting y turns 529x + 23y + z into 506x - 22z, and 17 * 23^3 is 206839. std::hash is built
// on this value, so it must depend on nothing but the x and z that Equals compares.
int32_t HexCoord::GetHashCode() const {
    // 17 * 23^3 + 23^2 x + 23 y + z with y = -x - z, in wrapping unsigned arithmetic.
    const uint32_t h = 506u * static_cast<uint32_t>(m_x) - 22u * static_cast<uint32_t>(m_z) + 206839u;
    return static_cast<int32_t>(h);
}

void HexCoord::Visit(engine::FieldVisitor& v) {
    v.Field("m_x", m_x);
    v.Field("m_z", m_z);
}

} // namespace Ostrel
