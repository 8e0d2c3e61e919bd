/*
 * Maps a Doppler factor to the colour a piece of a line is drawn in. FillPieceColours hands the
 * table a function from cosine to colour: the cosine gives D, PieceColour moves D to the middle of
 * its logarithmic band, and LightColour colours that by mode. Dimming works in linear light, so a
 * false colour, blended in sRGB values, is decoded, scaled and encoded again.
 */
#include "light/lightscale.h"

#include "light/blackbody.h"
#include "light/doppler.h"
#include "render/piececolours.h"
#include "shared/sharedstate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The clamp comes before the narrowing: 1.2 gives 255, where 306 would wrap to 50 in eight bits.
std::uint8_t channel(double encoded)
{
    return static_cast<std::uint8_t>(std::lround(255.0 * std::clamp(encoded, 0.0, 1.0)));
}

double blend(std::uint8_t from, std::uint8_t to, double s)
{
    return ((1.0 - s) * from + s * to) / 255.0;
}

LinearRgb decoded(Rgb c)
{
    return {SrgbDecode(c.r / 255.0), SrgbDecode(c.g / 255.0), SrgbDecode(c.b / 255.0)};
}

Rgb encoded(LinearRgb c, double level)
{
    return {channel(SrgbEncode(c.r * level)), channel(SrgbEncode(c.g * level)),
            channel(SrgbEncode(c.b * level))};
}

} // namespace

Rgb DopplerFalseColour(double doppler)
{
    // Blended in sRGB values, where equal steps look about equal.
    const double s = std::clamp(std::log(doppler) / std::log(kDopplerScaleLimit), -1.0, 1.0);
    // The sign of s picks the end colour and its size the share of it: D = 1.41 gives s near 0.5,
    // about halfway from white to blue.
    const Rgb end = s >= 0.0 ? kDopplerBlue : kDopplerRed;
    const double a = std::abs(s);
    return {channel(blend(255, end.r, a)), channel(blend(255, end.g, a)),
            channel(blend(255, end.b, a))};
}

double SearchlightLevel(double doppler)
{
    const double l = SearchlightFactor(doppler);
    // At D = 0.4, l is 0.0256 and the ratio about 0.025, so the floor of 0.03 takes over.
    return std::max(l / (1.0 + l), kSearchlightFloor);
}

Rgb LightColour(const LightOptions& options, double doppler)
{
    switch (options.mode) {
    case ColourMode::Plain:
        return kWhite;
    case ColourMode::Doppler: {
        const Rgb c = DopplerFalseColour(doppler);
        return options.searchlight ? encoded(decoded(c), SearchlightLevel(doppler)) : c;
    }
    case ColourMode::Spectrum:
        return encoded(BlackBodyColour(options.temperature * doppler),
                       options.searchlight ? SearchlightLevel(doppler) : 1.0);
    }
    return kWhite;
}

// The spectrum case equals γ(1 - β): at Beta 0.6 it is 0.8 / 1.6 = 0.5, and ScaleHigh gives the
// reciprocal, 2.
double ScaleLow(const LightOptions& options, const SimulationSettings& settings)
{
    return options.mode == ColourMode::Spectrum ? InvGammaOf(settings.Beta) / (1.0 + settings.Beta)
                                                : 1.0 / kDopplerScaleLimit;
}

double ScaleHigh(const LightOptions& options, const SimulationSettings& settings)
{
    return options.mode == ColourMode::Spectrum ? (1.0 + settings.Beta) / InvGammaOf(settings.Beta)
                                                : kDopplerScaleLimit;
}

double BandDoppler(const LightOptions& options, const SimulationSettings& settings,
                   double doppler)
{
    const double low = std::log(ScaleLow(options, settings));
    const double high = std::log(ScaleHigh(options, settings));
    const int bands = options.mode == ColourMode::Spectrum ? kSpectrumBands : kDopplerBands;
    const double at = (std::log(doppler) - low) / (high - low) * bands;
    // The top end of the scale would floor to a band past the last, so the clamp puts it in the
    // last one. With 31 Doppler bands, D = 1 lies at 15.5, in band 15, whose middle is D = 1
    // again; D = 2 lies at 31, is put in band 30 and comes back as about 1.96.
    const double band = std::clamp(std::floor(at), 0.0, bands - 1.0);
    return std::exp(low + (band + 0.5) / bands * (high - low));
}

Rgb PieceColour(const LightOptions& options, const SimulationSettings& settings, double doppler)
{
    return LightColour(options, BandDoppler(options, settings, doppler));
}

void FillPieceColours(const LightOptions& options, const SimulationSettings& settings,
                      PieceColours& colours)
{
    colours.assign([&](double cosTheta) {
        return PieceColour(options, settings, DopplerFactor(cosTheta, settings));
    });
}
