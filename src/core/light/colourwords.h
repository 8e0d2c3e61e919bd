#pragma once

#include "light/lightscale.h"

#include <optional>
#include <string_view>

// The words for the colour modes, as kestrun-render's --colour and the lab's
// address say them, in the order they are offered.
struct ColourWord {
    ColourMode mode;
    std::string_view word;
};

inline constexpr ColourWord kColourWords[] = {
    {ColourMode::Plain, "plain"}, {ColourMode::Doppler, "doppler"}, {ColourMode::Spectrum, "spectrum"}};

inline std::optional<ColourMode> ColourModeOfWord(std::string_view word)
{
    for (const ColourWord& w : kColourWords)
        if (w.word == word)
            return w.mode;
    return std::nullopt;
}

inline std::string_view ColourModeWord(ColourMode mode)
{
    for (const ColourWord& w : kColourWords)
        if (w.mode == mode)
            return w.word;
    return kColourWords[0].word;
}
