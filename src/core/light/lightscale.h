#pragma once

#include "shared/interfaces.h"

class PieceColours;
struct SimulationSettings;

// How the relativistic image is coloured: plain is the window's white.
enum class ColourMode { Plain, Doppler, Spectrum };

inline constexpr double kDefaultTemperature = 5800.0; // kelvin, about the Sun's surface
inline constexpr double kLowestTemperature = 1000.0;
inline constexpr double kHighestTemperature = 40000.0;

struct LightOptions {
    ColourMode mode = ColourMode::Plain;
    double temperature = kDefaultTemperature; // the glow of every line at rest, kelvin
    bool searchlight = false;                 // brightness follows D⁴
    friend bool operator==(const LightOptions&, const LightOptions&) = default;
};

// The searchlight is part of the physical colours and left out of the false ones.
inline bool DefaultSearchlight(ColourMode mode) { return mode == ColourMode::Spectrum; }

// The false-colour scale of the Doppler factor is logarithmic and fixed, so
// that flights at different speeds compare: white at D = 1, blending towards
// blue above and red below, the full colour from D = 2 and from D = 1/2 on
// (an octave of frequency each way). Within the picture D is at least
// 1 / (γ (1 - β cos 74°)) (its corners), 0.77 at 0.8 and 0.42 at 0.95, so a
// narrower scale would leave the red-shift unseen, a wider one pale.
inline constexpr double kDopplerScaleLimit = 2.0;
inline constexpr Rgb kDopplerBlue{40, 100, 255};
inline constexpr Rgb kDopplerRed{255, 40, 30};
Rgb DopplerFalseColour(double doppler);

// The searchlight on the screen, in linear light: D⁴ compressed by
// L / (1 + L), so that a line at rest shows at half intensity and the front
// saturates gently instead of burning out; never below kSearchlightFloor, so
// that the dim back of the scene stays readable on black.
inline constexpr double kSearchlightFloor = 0.03; // 48 of 255 after the sRGB curve
double SearchlightLevel(double doppler);

// The colour of a piece seen with the Doppler factor: in Doppler mode the
// false colour, in spectrum mode the black body at temperature × D, each
// dimmed by the searchlight level when it is on; white in plain mode.
Rgb LightColour(const LightOptions& options, double doppler);

// The scale runs over D from ScaleLow to ScaleHigh: in Doppler mode the fixed
// false-colour scale, in spectrum mode what the speed reaches, γ(1 - β) to
// γ(1 + β); both lie evenly about D = 1 on a logarithmic scale. The pieces take
// its colours in equal logarithmic bands, an odd number so that one band is
// centred on D = 1 (white, or the temperature at rest): a frame changes
// colour only where a line crosses into the next band, and each change costs
// the picture a line call.
inline constexpr int kDopplerBands = 31;  // about a sixteenth of an octave each
inline constexpr int kSpectrumBands = 25; // at 0.5 about 4.5% of temperature each
double ScaleLow(const LightOptions& options, const SimulationSettings& settings);
double ScaleHigh(const LightOptions& options, const SimulationSettings& settings);

// The middle of the band D falls in (the ends of the scale beyond it).
double BandDoppler(const LightOptions& options, const SimulationSettings& settings,
                   double doppler);
// The colour a piece seen with D is drawn in: LightColour of its band.
Rgb PieceColour(const LightOptions& options, const SimulationSettings& settings, double doppler);

// The table a frame colours its pieces from, for the speed in the settings.
void FillPieceColours(const LightOptions& options, const SimulationSettings& settings,
                      PieceColours& colours);
