/*
 * Sorts edge keys so that equal ones adjoin, then drops repeats.
 */
#include "world/edgeset.h"

#include <algorithm>

void KeepEachEdgeOnce(std::vector<std::uint64_t>& edges)
{
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
}
