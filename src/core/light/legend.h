#pragma once

#include "shared/interfaces.h"
#include "shared/picturesize.h"
#include "ui/fontfaces.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LightOptions;
struct SimulationSettings;

// The colour scale of a coloured picture, laid out in the frame's own
// pixels: by default in a strip of its own below the picture, so that it
// hides nothing of it; or over the picture's bottom-right corner, well clear
// of the centre of view, in a translucent box, for a frame of the window's
// own size. The PNG and the SVG frames draw it from this alone.
enum class LegendPlace { Below, Over };

// The legend's words: Japanese for a user whose language is Japanese, as the
// window's are; English for everyone else.
enum class LegendLanguage { Japanese, English };

// The language of the user's messages, as the C library chooses it: the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; "ja",
// "ja_JP.UTF-8" and the like are Japanese, anything else (or nothing) English.
LegendLanguage LegendLanguageOf(std::string_view lcAll, std::string_view lcMessages,
                                std::string_view lang);

struct LegendTick {
    enum class Align { Start, Middle, End };
    int x = 0; // where the tick stands under the bar
    std::string label;
    Align align = Align::Middle;
};

struct Legend {
    PixelSize frame; // the picture, and the strip below it when there is one
    int boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0; // a dark backing
    Rgb boxColour{};
    int boxOpacity = 255; // of 255: over the picture, the lines show through
    int barX = 0, barY = 0, barWidth = 0, barHeight = 0;
    std::vector<Rgb> bar; // the colour of every pixel column of the bar, left to right
    int tickLength = 0;
    std::vector<LegendTick> ticks;
    std::string title; // UTF-8
    int titleX = 0, titleBaseline = 0;
    int labelBaseline = 0;
    int fontPixels = 0;
    Rgb textColour{};
    std::vector<std::string_view> fontFaces; // the first the system has
};

// Japanese and Greek, or Latin and Greek, in the first face the system has.
inline constexpr auto kJapaneseLegendFaces =
    JoinFaces(kFreeGothicFaces, std::array<std::string_view, 1>{"sans-serif"});
inline constexpr std::array<std::string_view, 2> kEnglishLegendFaces{"DejaVu Sans", "sans-serif"};

// Doppler mode: the fixed false-colour scale of D, 1/2 to 2. Spectrum mode: the
// seen temperature over the Doppler factors this speed reaches, γ(1 - β) to
// γ(1 + β). Both with β, in the colours the pieces get. Nothing in plain mode.
std::optional<Legend> MakeLegend(const LightOptions& options, const SimulationSettings& settings,
                                 LegendPlace place = LegendPlace::Below,
                                 LegendLanguage language = LegendLanguage::Japanese);

// Both images side by side in one picture (a world's faces shaded, which
// cannot be laid over each other), each with a legend in its own pane: the
// traveller's image left of `divide` (a part of the picture's width), the
// ordinary image right of it. Each is laid out as MakeLegend lays one, within
// its pane: in a strip below it, or over its bottom-right corner. The
// ordinary image sees all its light as at rest (D = 1): its legend has the
// traveller's scale, its title says so. A pane too narrow for a legend's
// box has none; nothing in plain mode.
struct PaneLegends {
    std::optional<Legend> traveller;
    std::optional<Legend> ordinary;
};
PaneLegends MakePaneLegends(const LightOptions& options, const SimulationSettings& settings,
                            LegendPlace place = LegendPlace::Below,
                            LegendLanguage language = LegendLanguage::Japanese, double divide = 0.5);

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

