/*
 * Turns a triangle index list into directed edges, cancels the pairs that two triangles run
 * through in opposite directions, and lines up the rest end to end. GetEdges, FindBoundary and
 * SortEdges each take the kind of list the one before returns, so called in that order they give
 * the outline of a mesh. They share no state and leave their input unchanged.
 */
#include "terrain/EdgeHelpers.h"

#include <cstddef>
#include <unordered_map>
#include <utility>

namespace Ostrel {

std::vector<EdgeHelpers::Edge> EdgeHelpers::GetEdges(const std::vector<int>& aIndices) {
    std::vector<Edge> out;
    out.reserve(aIndices.size());
    // An incomplete triple at the end is ignored: seven indices give two triangles and six edges.
    for (size_t i = 0; i + 2 < aIndices.size(); i += 3) {
        const int32_t a = aIndices[i];
        const int32_t b = aIndices[i + 1];
        const int32_t c = aIndices[i + 2];
        const auto t = static_cast<int32_t>(i);
        out.emplace_back(a, b, t);
        out.emplace_back(b, c, t);
        out.emplace_back(c, a, t);
    }
    return out;
}

std::vector<EdgeHelpers::Edge> EdgeHelpers::FindBoundary(const std::vector<Edge>& aEdges) {
    // The nearest earlier reversed twin of each edge, walking down from the last one. Per directed
    // edge the indices still present, ascending; entries past the current position can no longer
    // be anyone's twin and are dropped as the walk passes them.
    const auto key = [](int32_t a, int32_t b) {
        // The step through uint32_t keeps a negative index from spreading its sign bits over the
        // half that holds the other vertex.
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    };
    std::unordered_map<uint64_t, std::vector<size_t>> byEdge;
    byEdge.reserve(aEdges.size());
    for (size_t i = 0; i < aEdges.size(); ++i) {
        byEdge[key(aEdges[i].v1, aEdges[i].v2)].push_back(i);
    }
    std::vector<uint8_t> removed(aEdges.size(), 0);
    // Stops before edge 0, which has no earlier edge to pair with.
    for (size_t i = aEdges.size(); i-- > 1;) {
        if (removed[i]) {
            continue;
        }
        auto it = byEdge.find(key(aEdges[i].v2, aEdges[i].v1));
        if (it == byEdge.end()) {
            continue;
        }
        std::vector<size_t>& list = it->second;
        // Triangles (0,1,2) and (2,1,3) give edges 0-1, 1-2, 2-0, 2-1, 1-3, 3-2. At i = 3 the
        // lookup for 1-2 finds edge 1, both leave, and the four outer edges remain.
        while (!list.empty() && (list.back() >= i || removed[list.back()])) {
            list.pop_back();
        }
        if (!list.empty()) {
            removed[list.back()] = 1;
            removed[i] = 1;
            list.pop_back();
        }
    }
    std::vector<Edge> out;
    for (size_t i = 0; i < aEdges.size(); ++i) {
        if (!removed[i]) {
            out.push_back(aEdges[i]);
        }
    }
    return out;
}

// Swaps the first later edge that starts where edge i ends into place i + 1. 0-1, 2-0, 1-3, 3-2
// becomes 0-1, 1-3, 3-2, 2-0. Where no edge follows on, the one already at i + 1 begins the next
// chain.
std::vector<EdgeHelpers::Edge> EdgeHelpers::SortEdges(const std::vector<Edge>& aEdges) {
    std::vector<Edge> out = aEdges;
    for (size_t i = 0; i + 2 < out.size(); ++i) {
        for (size_t n = i + 1; n < out.size(); ++n) {
            if (out[n].v1 == out[i].v2) {
                if (n != i + 1) {
                    std::swap(out[n], out[i + 1]);
                }
                break;
            }
        }
    }
    return out;
}

} // namespace Ostrel
