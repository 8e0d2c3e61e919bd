#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// "X,Y,Z" as every part of the program takes a point or a move: the probe,
// kestrun-render's --world-move and the lab's address. Three finite decimal
// numbers separated by two commas, blanks (spaces, tabs) allowed around each
// number, as people type them.
struct ThreeNumbersRead {
    std::optional<std::array<double, 3>> numbers; // empty when the text is refused
    // When refused for a number beyond a double's range ("1e400"): that
    // number as written; empty when the text is not three numbers at all.
    std::string outOfRange;
};

ThreeNumbersRead ReadThreeNumbers(std::string_view text);
