#include "light/legend.h"

#include "light/lightscale.h"
#include "shared/picturesize.h"
#include "shared/sharedstate.h"

#include <cmath>
#include <cstdio>

namespace {

// Bottom right: the contact sheets number their frames bottom left.
constexpr int kBoxWidth = 250;
constexpr int kBoxHeight = 56;
constexpr int kBoxMargin = 6; // from the picture's right and bottom edges
constexpr int kBoxX = kPictureSize.width - kBoxMargin - kBoxWidth;
constexpr int kBoxY = kPictureSize.height - kBoxMargin - kBoxHeight;
constexpr int kPadding = 8;
constexpr int kBarHeight = 10;
constexpr int kTickLength = 3;
constexpr int kFontPixels = 10;
constexpr Rgb kBoxColour{24, 24, 24};
constexpr Rgb kTextColour{220, 220, 220};

std::string betaText(double beta)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", beta); // digits and a point only: no locale
    return text;
}

std::string kelvinText(double kelvin)
{
    return std::to_string(std::lround(kelvin)) + " K";
}

std::string titleOf(const LightOptions& options, double beta)
{
    const std::string light = options.searchlight ? "・明るさ D⁴" : "";
    if (options.mode == ColourMode::Doppler)
        return "ドップラー因子 D" + light + "　β " + betaText(beta);
    return "見える温度" + light + "　β " + betaText(beta) + "　静止時 "
        + kelvinText(options.temperature);
}

} // namespace

std::optional<Legend> MakeLegend(const LightOptions& options, const SimulationSettings& settings)
{
    if (options.mode == ColourMode::Plain)
        return std::nullopt;

    Legend legend;
    legend.boxX = kBoxX;
    legend.boxY = kBoxY;
    legend.boxWidth = kBoxWidth;
    legend.boxHeight = kBoxHeight;
    legend.boxColour = kBoxColour;
    legend.fontPixels = kFontPixels;
    legend.textColour = kTextColour;
    legend.titleX = kBoxX + kPadding;
    legend.titleBaseline = kBoxY + kPadding + kFontPixels;
    legend.barX = kBoxX + kPadding + 4; // room for the first label's left half
    legend.barY = legend.titleBaseline + 6;
    legend.barWidth = kBoxWidth - 2 * kPadding - 8;
    legend.barHeight = kBarHeight;
    legend.tickLength = kTickLength;
    legend.labelBaseline = legend.barY + kBarHeight + kTickLength + kFontPixels + 1;
    legend.title = titleOf(options, settings.Beta);

    // Both scales are logarithmic in D, from low to high, in the bands the pieces get.
    const bool doppler = options.mode == ColourMode::Doppler;
    const double low = ScaleLow(options, settings);
    const double high = ScaleHigh(options, settings);
    const double span = std::log(high / low);
    legend.bar.reserve(static_cast<std::size_t>(legend.barWidth));
    for (int i = 0; i < legend.barWidth; ++i)
        legend.bar.push_back(
            PieceColour(options, settings, low * std::exp(span * (i + 0.5) / legend.barWidth)));

    const auto tickAt = [&](double d, std::string label, LegendTick::Align align) {
        const double at = std::log(d / low) / span * (legend.barWidth - 1);
        legend.ticks.push_back({legend.barX + static_cast<int>(std::lround(at)), std::move(label),
                                align});
    };
    using Align = LegendTick::Align;
    if (doppler) {
        tickAt(0.5, "0.5", Align::Middle);
        tickAt(0.7, "0.7", Align::Middle);
        tickAt(1.0, "1", Align::Middle);
        tickAt(1.4, "1.4", Align::Middle);
        tickAt(2.0, "2", Align::Middle);
    } else {
        tickAt(low, kelvinText(options.temperature * low), Align::Start);
        tickAt(1.0, kelvinText(options.temperature), Align::Middle);
        tickAt(high, kelvinText(options.temperature * high), Align::End);
    }
    return legend;
}
