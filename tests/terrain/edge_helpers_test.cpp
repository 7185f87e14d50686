// Edge lists: the directed edges of a triangle list, the open border (checked against the walk
// that removes twins from the back of a copied list, on random lists with shared and repeated
// edges) and the chaining of edges.
#include <gtest/gtest.h>

#include <random>

#include "terrain/EdgeHelpers.h"

namespace {

using Ostrel::EdgeHelpers;
using Edge = EdgeHelpers::Edge;

// The border walk as the list operations state it.
std::vector<Edge> BoundaryByRemoval(std::vector<Edge> edges) {
    for (int i = static_cast<int>(edges.size()) - 1; i > 0;) {
        int found = -1;
        for (int n = i - 1; n >= 0; --n) {
            if (edges[static_cast<size_t>(n)].v2 == edges[static_cast<size_t>(i)].v1 &&
                edges[static_cast<size_t>(n)].v1 == edges[static_cast<size_t>(i)].v2) {
                found = n;
                break;
            }
        }
        if (found >= 0) {
            edges.erase(edges.begin() + i);
            edges.erase(edges.begin() + found);
            i -= 2;
        } else {
            i -= 1;
        }
    }
    return edges;
}

TEST(EdgeHelpersTest, EdgesOfEachTriangleInWindingOrder) {
    const auto e = EdgeHelpers::GetEdges({0, 1, 2, 2, 1, 3, 7});
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0], Edge(0, 1, 0));
    EXPECT_EQ(e[2], Edge(2, 0, 0));
    EXPECT_EQ(e[3], Edge(2, 1, 3));
    EXPECT_EQ(e[5], Edge(3, 2, 3));
}

TEST(EdgeHelpersTest, TwoTrianglesSharingAnEdgeLeaveTheirOuterFour) {
    const auto b = EdgeHelpers::FindBoundary(EdgeHelpers::GetEdges({0, 1, 2, 2, 1, 3}));
    ASSERT_EQ(b.size(), 4u);
    for (const Edge& e : b) {
        EXPECT_FALSE((e.v1 == 1 && e.v2 == 2) || (e.v1 == 2 && e.v2 == 1));
    }
}

TEST(EdgeHelpersTest, BoundaryMatchesTheRemovalWalkOnRandomLists) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 400; ++round) {
        std::uniform_int_distribution<int> vert(0, 2 + round % 9);
        std::uniform_int_distribution<int> len(0, 40);
        std::vector<Edge> edges;
        const int n = len(rng);
        for (int i = 0; i < n; ++i) {
            edges.emplace_back(vert(rng), vert(rng), i);
        }
        ASSERT_EQ(EdgeHelpers::FindBoundary(edges), BoundaryByRemoval(edges)) << "round " << round;
    }
}

TEST(EdgeHelpersTest, SortEdgesPutsConnectedEdgesOneAfterAnother) {
    const std::vector<Edge> loose = {Edge(0, 1, 0), Edge(2, 3, 0), Edge(1, 2, 0), Edge(3, 0, 0)};
    const auto sorted = EdgeHelpers::SortEdges(loose);
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_EQ(sorted[i].v2, sorted[i + 1].v1) << i;
    }
}

} // namespace
