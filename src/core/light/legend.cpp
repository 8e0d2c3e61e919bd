#include "light/legend.h"

#include "light/lightscale.h"
#include "shared/picturesize.h"
#include "shared/sharedstate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Over the picture, bottom right: the contact sheets number their frames
// top left.
constexpr int kBoxWidth = 250;
constexpr int kBoxHeight = 56;
constexpr int kBoxMargin = 6; // from the picture's right and bottom edges
constexpr int kBoxX = kPictureSize.width - kBoxMargin - kBoxWidth;
constexpr int kBoxY = kPictureSize.height - kBoxMargin - kBoxHeight;
constexpr int kBoxOpacity = 160; // the lines beneath show at about two fifths
// Below the picture: a strip as wide as the picture, of an even height so
// that a video's 4:2:0 frame stays whole.
constexpr int kStripHeight = 56;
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

std::string titleOf(const LightOptions& options, double beta, LegendLanguage language)
{
    const bool japanese = language == LegendLanguage::Japanese;
    // The English words are the shorter ones that keep the longest title
    // (top speed, the hottest glow, the searchlight) inside the box.
    std::string light;
    if (options.searchlight)
        light = japanese ? "・明るさ D⁴" : " · D⁴";
    const std::string speed = (japanese ? "　β " : "   β ") + betaText(beta);
    if (options.mode == ColourMode::Doppler)
        return (japanese ? "ドップラー因子 D" : "Doppler factor D") + light + speed;
    return (japanese ? "見える温度" : "Seen temperature") + light + speed
        + (japanese ? "　静止時 " : "   rest ") + kelvinText(options.temperature);
}

std::string ordinaryTitleOf(const LightOptions& options, LegendLanguage language)
{
    const bool japanese = language == LegendLanguage::Japanese;
    const std::string image = japanese ? "非相対論的な像: " : "Ordinary image: ";
    if (options.mode == ColourMode::Doppler)
        return image + "D = 1";
    return image + (japanese ? "静止時 " : "rest ") + kelvinText(options.temperature);
}

bool startsWithJapanese(std::string_view locale)
{
    return locale.substr(0, 2) == "ja" && (locale.size() == 2 || locale[2] == '_' || locale[2] == '.'
                                           || locale[2] == '@');
}

} // namespace

LegendLanguage LegendLanguageOf(std::string_view lcAll, std::string_view lcMessages,
                                std::string_view lang)
{
    for (const std::string_view locale : {lcAll, lcMessages, lang})
        if (!locale.empty())
            return startsWithJapanese(locale) ? LegendLanguage::Japanese : LegendLanguage::English;
    return LegendLanguage::English;
}

namespace {

// The narrowest pane a legend's box fits in, with its margins.
constexpr int kLeastPaneWidth = kBoxWidth + 2 * kBoxMargin;

// The legend of the pane of the picture's columns [left, right).
Legend legendIn(const LightOptions& options, const SimulationSettings& settings, LegendPlace place,
                LegendLanguage language, int left, int right, bool ordinary)
{
    Legend legend;
    if (place == LegendPlace::Below) {
        legend.frame = {kPictureSize.width, kPictureSize.height + kStripHeight};
        legend.boxX = left;
        legend.boxY = kPictureSize.height;
        legend.boxWidth = right - left;
        legend.boxHeight = kStripHeight;
    } else {
        legend.frame = kPictureSize;
        legend.boxX = right - kBoxMargin - kBoxWidth;
        legend.boxY = kBoxY;
        legend.boxWidth = kBoxWidth;
        legend.boxHeight = kBoxHeight;
        legend.boxOpacity = kBoxOpacity;
    }
    legend.boxColour = kBoxColour;
    legend.fontPixels = kFontPixels;
    legend.textColour = kTextColour;
    legend.titleX = legend.boxX + kPadding;
    legend.titleBaseline = legend.boxY + kPadding + kFontPixels;
    legend.barX = legend.boxX + kPadding + 4; // room for the first label's left half
    legend.barY = legend.titleBaseline + 6;
    legend.barWidth = legend.boxWidth - 2 * kPadding - 8;
    legend.barHeight = kBarHeight;
    legend.tickLength = kTickLength;
    legend.labelBaseline = legend.barY + kBarHeight + kTickLength + kFontPixels + 1;
    legend.title = ordinary ? ordinaryTitleOf(options, language) : titleOf(options, settings.Beta, language);
    if (language == LegendLanguage::Japanese)
        legend.fontFaces.assign(kJapaneseLegendFaces.begin(), kJapaneseLegendFaces.end());
    else
        legend.fontFaces.assign(kEnglishLegendFaces.begin(), kEnglishLegendFaces.end());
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

} // namespace

std::optional<Legend> MakeLegend(const LightOptions& options, const SimulationSettings& settings,
                                 LegendPlace place, LegendLanguage language)
{
    if (options.mode == ColourMode::Plain)
        return std::nullopt;
    return legendIn(options, settings, place, language, 0, kPictureSize.width, false);
}

PaneLegends MakePaneLegends(const LightOptions& options, const SimulationSettings& settings,
                            LegendPlace place, LegendLanguage language, double divide)
{
    PaneLegends panes;
    if (options.mode == ColourMode::Plain)
        return panes;
    const int width = kPictureSize.width;
    const int at = static_cast<int>(std::lround(std::clamp(divide, 0.0, 1.0) * width));
    // Below, the two strips stand a column apart, under the line between the images.
    if (at >= kLeastPaneWidth)
        panes.traveller = legendIn(options, settings, place, language, 0,
                                   place == LegendPlace::Below ? at - 1 : at, false);
    if (width - at >= kLeastPaneWidth)
        panes.ordinary = legendIn(options, settings, place, language,
                                  place == LegendPlace::Below ? at + 1 : at, width, true);
    return panes;
}
