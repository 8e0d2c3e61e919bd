#pragma once

#include <optional>
#include <string_view>

// How a world's faces are drawn: not at all (every edge, as the window
// draws), as hidden lines (each edge only where no face stands before it), or
// as lit surfaces.
enum class SolidMode { None, Lines, Shaded };

struct SolidWord {
    SolidMode mode;
    std::string_view word;
};

// The words kestrun-render's --solid and the lab's address say, in the order
// they are offered.
inline constexpr SolidWord kSolidWords[] = {
    {SolidMode::None, "none"}, {SolidMode::Lines, "lines"}, {SolidMode::Shaded, "shaded"}};

inline std::optional<SolidMode> SolidModeOfWord(std::string_view word)
{
    for (const SolidWord& w : kSolidWords)
        if (w.word == word)
            return w.mode;
    return std::nullopt;
}

inline constexpr int kDefaultSolidSamples = 4;
