#pragma once

#include "shared/interfaces.h"
#include "ui/fontfaces.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LightOptions;
struct SimulationSettings;

// The colour scale of a coloured picture, laid out in the picture's own
// pixels in its bottom-right corner, well clear of the centre of view. The
// PNG and the SVG frames draw it from this alone.
struct LegendTick {
    enum class Align { Start, Middle, End };
    int x = 0; // where the tick stands under the bar
    std::string label;
    Align align = Align::Middle;
};

struct Legend {
    int boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0; // a dark backing
    Rgb boxColour{};
    int barX = 0, barY = 0, barWidth = 0, barHeight = 0;
    std::vector<Rgb> bar; // the colour of every pixel column of the bar, left to right
    int tickLength = 0;
    std::vector<LegendTick> ticks;
    std::string title; // UTF-8
    int titleX = 0, titleBaseline = 0;
    int labelBaseline = 0;
    int fontPixels = 0;
    Rgb textColour{};
};

// The legend's text: Japanese and Greek, in the first face the system has.
inline constexpr auto kLegendFontFaces =
    JoinFaces(kFreeGothicFaces, std::array<std::string_view, 1>{"sans-serif"});

// Doppler mode: the fixed false-colour scale of D, 1/4 to 4. Spectrum mode: the
// seen temperature over the Doppler factors this speed reaches, γ(1 - β) to
// γ(1 + β). Both with β, in the colours the pieces get. Nothing in plain mode.
std::optional<Legend> MakeLegend(const LightOptions& options, const SimulationSettings& settings);

// The bar's columns in runs of one colour, its bands: each(x, width, colour).
template <typename Each>
void ForEachBarRun(const Legend& legend, Each each)
{
    const int width = static_cast<int>(legend.bar.size());
    for (int first = 0; first < width;) {
        int last = first + 1;
        while (last < width && legend.bar[last] == legend.bar[first])
            ++last;
        each(legend.barX + first, last - first, legend.bar[first]);
        first = last;
    }
}

// The legend as SVG elements, for a document in the picture's coordinates.
std::string SvgLegend(const Legend& legend);

