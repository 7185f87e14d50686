// Coordinates, directions and the corner table: the conversions every map operation builds on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <unordered_set>

#include "hexmap/HexConfig.h"
#include "hexmap/HexCoord.h"
#include "hexmap/HexDirExtensions.h"
#include "support/TestSupport.h"

using namespace Ostrel;
using engine::Vec2;
using engine::Vec3;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(HexCoordTest, WorldCentresAndOffsetForms) {
    struct Case {
        int x, z;
        float col, row;
        Vec3 world;
    };
    // World x is 17.320507 * (1 + x + z / 2) and world z is 18.660254 + 15 * row. The offset
    // column is x + z / 2 with the division cut toward zero: (2, 3) gives 2 + 1 = 3, and (0, -1)
    // gives 0 + 0 = 0 although its centre lies half a cell further west.
    const Case cases[] = {
        {0, 0, 0, 0, {17.320507f, 0, 18.660254f}},
        {0, 1, 0, 1, {17.320507f + 8.660254f, 0, 33.660254f}}, // NE of (0, 0)
        {-1, 2, 0, 2, {17.320507f, 0, 48.660254f}},            // straight north of (0, 0)
        {2, 3, 3, 3, {17.320507f + 3.5f * 17.320507f, 0, 63.660254f}},
        {0, -1, 0, -1, {17.320507f - 8.660254f, 0, 3.660254f}}, // odd negative rows shift west
        {1, -2, 0, -2, {17.320507f, 0, -11.339746f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(HexCoord(c.x, c.z).ToString());
        const HexCoord h(c.x, c.z);
        EXPECT_EQ(h.OffsetCoord(), Vec2(c.col, c.row));
        ExpectNear(h.WorldCoord(), c.world);
        // The three cube coordinates sum to zero, so y is derived from x and z.
        EXPECT_EQ(h.y(), -c.x - c.z);
        EXPECT_EQ(h.CubeCoord(), Vec3(float(c.x), float(-c.x - c.z), float(c.z)));
        const HexCoord back = HexCoord::FromOffsetCoord(int(c.col), int(c.row));
        EXPECT_TRUE(back.Equals(h));
    }
    EXPECT_TRUE(HexCoord::FromOffsetCoord(0, 1).Equals(HexCoord(0, 1)));
    EXPECT_TRUE(HexCoord::FromOffsetCoord(0, 2).Equals(HexCoord(-1, 2)));
}

TEST(HexCoordTest, NeighboursAndOtherDirections) {
    const HexCoord c(3, 5);
    struct Case {
        int dir;
        int x, z;
    };
    // Directions run clockwise from 0 = NE to 5 = NW. Values outside 0 to 5 give the cell itself,
    // as 6, -1 and 99 show.
    const Case cases[] = {{0, 3, 6}, {1, 4, 5}, {2, 4, 4},  {3, 3, 4}, {4, 2, 5},
                          {5, 2, 6}, {6, 3, 5}, {-1, 3, 5}, {99, 3, 5}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.dir);
        const HexCoord n = c.GetCoord(static_cast<HexDir>(k.dir));
        EXPECT_EQ(n.x(), k.x);
        EXPECT_EQ(n.z(), k.z);
        if (k.dir >= 0 && k.dir < 6) {
            // World step of each direction: 17.32 east or west, or 8.66 and 15.
            const Vec3 d = n.WorldCoord() - c.WorldCoord();
            // The diagonal steps are as long as the straight ones: sqrt(8.66² + 15²) = sqrt(75 +
            // 225) = 17.32. The invalid directions are left out because their step is zero.
            EXPECT_NEAR(d.Magnitude(), 17.320507f, 1e-3f);
        }
    }
}

TEST(HexCoordTest, DirectionOperations) {
    struct Case {
        int d, opposite, next, previous, mirror;
    };
    // The last two rows pin down values outside 0 to 5. Opposite adds 3 below 3 and subtracts 3
    // otherwise (6 gives 3, -1 gives 2). Next wraps at 5 and Previous at 0, so 6 goes on to 7 and
    // -1 to -2. MirrorX is 5 - d for real directions and 0 for the others.
    const Case cases[] = {
        {0, 3, 1, 5, 5}, {1, 4, 2, 0, 4}, {2, 5, 3, 1, 3}, {3, 0, 4, 2, 2},
        {4, 1, 5, 3, 1}, {5, 2, 0, 4, 0}, {6, 3, 7, 5, 0}, {-1, 2, 0, -2, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.d);
        const auto d = static_cast<HexDir>(k.d);
        EXPECT_EQ(int(HexDirExtensions::Opposite(d)), k.opposite);
        EXPECT_EQ(int(HexDirExtensions::Next(d)), k.next);
        EXPECT_EQ(int(HexDirExtensions::Previous(d)), k.previous);
        EXPECT_EQ(int(HexDirExtensions::MirrorX(d)), k.mirror);
    }
    EXPECT_EQ(HexDirExtensions::Opposite(HexDir::NE), HexDir::SW);
    EXPECT_EQ(HexDirExtensions::Opposite(HexDir::W), HexDir::E);
}

TEST(HexCoordTest, IsExistTestsTheLinearIndexOnly) {
    struct Case {
        HexCoord c;
        int width, maxIndex;
        bool exists;
    };
    // The index is row * width + column and must lie in 0 to maxIndex. Offset (0, 10) at width 10
    // gives 100, past 99; (9, 9) gives exactly 99; (-1, 0) gives -1.
    const Case cases[] = {
        {HexCoord::FromOffsetCoord(10, 0), 10, 99, true}, // column past the width: index 10, row 1
        {HexCoord::FromOffsetCoord(0, 10), 10, 99, false},
        {HexCoord::FromOffsetCoord(9, 9), 10, 99, true},
        {HexCoord(0, 0), 10, 99, true},
        {HexCoord(-1, 0), 10, 99, false},
        {HexCoord(4, 0), 4, 15, true}, // the map's own lookup says none here
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.c.ToString());
        EXPECT_EQ(k.c.IsExist(k.width, k.maxIndex), k.exists);
    }
}

TEST(HexCoordTest, HashAndEquality) {
    // The hash is 506 * x - 22 * z + 206839, so (-3, 7) gives 206839 - 1518 - 154 = 205167.
    EXPECT_EQ(HexCoord(0, 0).GetHashCode(), 206839);
    EXPECT_EQ(HexCoord(1, 0).GetHashCode(), 206839 + 506);
    EXPECT_EQ(HexCoord(0, 1).GetHashCode(), 206839 - 22);
    EXPECT_EQ(HexCoord(-3, 7).GetHashCode(), 206839 - 3 * 506 - 7 * 22);
    // Wraps instead of overflowing.
    EXPECT_EQ(HexCoord(2147483647, 0).GetHashCode(), static_cast<int32_t>(506u * 2147483647u + 206839u));
    EXPECT_TRUE(HexCoord::Equals(HexCoord(2, 3), HexCoord(2, 3)));
    EXPECT_FALSE(HexCoord(2, 3).Equals(HexCoord(3, 2)));
}

TEST(HexCoordTest, ContainersKeepCopiesOfTheirKeys) {
    HexCoord c(1, 2);
    std::unordered_set<HexCoord> set{c};
    // Changes c to (5, 2) while the set keeps its own (1, 2), so an entry's hash cannot go stale
    // through the original variable.
    c.setX(5); // a script writing x of a coordinate it was handed
    EXPECT_EQ(set.count(HexCoord(1, 2)), 1u);
    EXPECT_EQ(set.count(c), 0u);
}

TEST(HexCoordTest, Texts) {
    EXPECT_EQ(HexCoord(2, 3).ToString(), "(2, -5, 3)");
    EXPECT_EQ(HexCoord(-1, 2).ToString(), "(-1, -1, 2)");
    EXPECT_EQ(HexCoord(2, 3).ToStringBr(), "2\n-5\n3");
}

TEST(HexCoordTest, FromWorldPositionRoundTripsOverNegativeRows) {
    // Negative rows matter because the offset conversion cuts toward zero, so odd rows behave
    // differently on the two sides of row 0.
    for (int row = -6; row <= 6; ++row) {
        for (int col = -6; col <= 6; ++col) {
            const HexCoord c = HexCoord::FromOffsetCoord(col, row);
            Vec3 p = c.WorldCoord();
            p.y = 123.0f; // ignored
            const HexCoord back = HexCoord::FromWorldPosition(p);
            ASSERT_TRUE(back.Equals(c)) << c.ToString() << " came back as " << back.ToString();
            // Points well inside the hexagon belong to it too.
            for (int k = 0; k < 6; ++k) {
                // Corners are 10 from the centre, so these points are 8 away from it, clearly
                // inside and near the places where rounding could pick a neighbour.
                const Vec3 inner = c.WorldCoord() + HexConfig::GetCorner(k) * 0.8f;
                ASSERT_TRUE(HexCoord::FromWorldPosition(inner).Equals(c)) << c.ToString() << " corner " << k;
            }
        }
    }
}

TEST(HexCoordTest, BorderPointsAreDeterministic) {
    const HexCoord a(0, 0);
    const HexCoord b = a.GetCoord(HexDir::E);
    // Midpoint of the shared edge and a corner shared by three cells.
    const Vec3 edge = (a.WorldCoord() + b.WorldCoord()) * 0.5f;
    // Corner 1 lies between the NE and E neighbours, so it is equally far from three centres.
    const Vec3 corner = a.WorldCoord() + HexConfig::GetCorner(1);
    for (const Vec3 p : {edge, corner}) {
        const HexCoord first = HexCoord::FromWorldPosition(p);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(HexCoord::FromWorldPosition(p).Equals(first));
        }
        // Whichever cell is chosen, the point lies on its border (distance ≤ outer radius).
        EXPECT_LE(Vec3::Distance(first.WorldCoord(), p), 10.001f);
    }
    // The exact midpoint rounds half to even: fx = 0.5 gives cx 0.5 -> 0, cy -0.5 -> -0 (even).
    EXPECT_TRUE(HexCoord::FromWorldPosition(edge).Equals(HexCoord(0, 0)));
}

// HexConfig holds writable values shared by the whole process, so tests that change them need the
// engine fixture, whose teardown restores them.
class HexConfigTest : public vtest::EngineTest {};

TEST_F(HexConfigTest, CornerTable) {
    struct Case {
        int d;
        Vec3 first, second, prev;
    };
    // The first corner of direction d is table entry d, the second is d + 1 and the previous is d
    // - 1, with 0 wrapping to entry 5.
    const Case cases[] = {
        {0, {0, 0, 10}, {8.660254f, 0, 5}, {-8.660254f, 0, 5}},
        {1, {8.660254f, 0, 5}, {8.660254f, 0, -5}, {0, 0, 10}},
        {5, {-8.660254f, 0, 5}, {0, 0, 10}, {-8.660254f, 0, -5}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.d);
        const auto d = static_cast<HexDir>(k.d);
        ExpectNear(HexConfig::GetFirstCorner(d), k.first);
        ExpectNear(HexConfig::GetSecondCorner(d), k.second);
        ExpectNear(HexConfig::GetPrevCorner(d), k.prev);
        ExpectNear(HexConfig::GetFirstCoastCorner(d), k.first * 0.85f);
        ExpectNear(HexConfig::GetPrevCoastCorner(d), k.prev * 0.85f);
        ExpectNear(HexConfig::GetFirstHighLandCorner(d), k.first * 0.8f);
    }
    // Entry 6 repeats entry 0, so the second corner of NW (5 + 1) needs no wrapping. The table
    // ends there: direction 6 would need entry 7 for its second corner and throws.
    ExpectNear(HexConfig::GetCorner(6), Vec3(0, 0, 10));
    ExpectNear(HexConfig::GetSecondHighLandCorner(HexDir::NW), Vec3(0, 0, 8));
    EXPECT_THROW(HexConfig::GetSecondHighLandCorner(static_cast<HexDir>(6)), std::out_of_range);
    EXPECT_THROW(HexConfig::GetCorner(-1), std::out_of_range);
    EXPECT_THROW(HexConfig::GetFirstCorner(static_cast<HexDir>(7)), std::out_of_range);
}

TEST_F(HexConfigTest, ScriptsMayMoveTheOriginAndTheTableIsRestoredAfterwards) {
    EXPECT_EQ(HexConfig::teamColors().size(), 5u);
    EXPECT_FLOAT_EQ(HexConfig::teamColors()[1].r, 0.831f);
    HexConfig::offsetX() = 0.0f;
    HexConfig::offsetZ() = 0.0f;
    // World positions follow the origin at once: with both offsets at zero, cell (0, 0) sits at
    // the world origin and one cell width east is (1, 0).
    ExpectNear(HexCoord(0, 0).WorldCoord(), Vec3(0, 0, 0));
    EXPECT_TRUE(HexCoord::FromWorldPosition({17.320507f, 0, 0}).Equals(HexCoord(1, 0)));
    // The bounds check uses the table's current size, so index 3, valid among seven entries, now
    // throws.
    HexConfig::corners().resize(3);
    EXPECT_THROW(HexConfig::GetCorner(3), std::out_of_range);
    // The engine's teardown puts the built-in values back.
    TearDown();
    // Starts the engine again, so that the TearDown that the test framework runs after this body
    // has a matching SetUp.
    SetUp();
    EXPECT_FLOAT_EQ(HexConfig::offsetX(), 17.320507f);
    EXPECT_EQ(HexConfig::corners().size(), 7u);
}

} // namespace
