#pragma once

#include <array>
#include <string_view>

// The worlds shipped in worlds/ beside the program (NAME.obj), in the order
// they are offered; the lab's address names them so. The one list: scenegen
// builds these, and the build reads the names from this file, one quoted
// name a line between the braces, for the files it writes, packs and checks.
inline constexpr auto kShippedWorlds = std::to_array<std::string_view>({
    "city",
    "station",
    "lattice",
});
