#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// An edge between two vertices (numbered from 0), the same whichever way
// round it is given, as one number: sorting a list of them brings every
// edge that two faces share together.
inline std::uint64_t EdgeKey(std::uint32_t a, std::uint32_t b)
{
    if (a > b)
        std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
}
inline std::uint32_t EdgeFirst(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
inline std::uint32_t EdgeSecond(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

// Leaves each edge once, in order. In place: a model's edges are its
// largest table while it is read.
void KeepEachEdgeOnce(std::vector<std::uint64_t>& edges);
