#pragma once
// Edge lists of triangle index lists: every directed edge, the open border (edges no neighbouring
// triangle of the same winding shares) and chains.
#include <cstdint>
#include <vector>

namespace Ostrel {

class EdgeHelpers {
public:
    struct Edge {
        int32_t v1 = 0;
        int32_t v2 = 0;
        // Position of the triangle's first index in the index list.
        int32_t triangleIndex = 0;
        Edge() = default;
        Edge(int32_t a, int32_t b, int32_t t) : v1(a), v2(b), triangleIndex(t) {}
        bool operator==(const Edge& o) const { return v1 == o.v1 && v2 == o.v2 && triangleIndex == o.triangleIndex; }
    };

    static std::vector<Edge> GetEdges(const std::vector<int>& aIndices);
    // From the last edge down, each edge that finds a reversed twin before it (the nearest one)
    // leaves with that twin; the rest stay in their order.
    static std::vector<Edge> FindBoundary(const std::vector<Edge>& aEdges);
    static std::vector<Edge> SortEdges(const std::vector<Edge>& aEdges);
};

} // namespace Ostrel
