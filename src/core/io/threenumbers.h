#pragma once

#include "io/result.h"

#include <array>
#include <string_view>

// "X,Y,Z" as every part of the program takes a point or a move: the probe,
// kestrun-render's --world-move and the lab's address. Three finite decimal
// numbers separated by two commas, blanks (spaces, tabs) allowed around each
// number, as people type them. A text that is not three numbers at all is
// refused as Refused::NotThreeNumbers; one with a number beyond a double's
// range ("1e400") as Refused::NumberOutOfRange, with that number as written.

Result<std::array<double, 3>> ReadThreeNumbers(std::string_view text);
