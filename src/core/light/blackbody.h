#pragma once

// The colour of a black body's glow, as a standard observer sees it.

struct Chromaticity {
    double x, y;
};

// Linear sRGB, each channel 0 to 1.
struct LinearRgb {
    double r, g, b;
};

// The chromaticity of Planck's spectrum at the temperature, integrated against
// the CIE 1931 2° colour matching functions. Temperatures are taken from 100 K
// to 10⁷ K; beyond, the colour of the bound is given (it no longer changes to
// the eye, and below 100 K the spectrum leaves the range of doubles).
Chromaticity BlackBodyChromaticity(double kelvin);

// The same light in linear sRGB (D65), scaled so that its brightest channel is
// 1; what lies outside the sRGB gamut is clipped to it (negative channels 0).
LinearRgb BlackBodyColour(double kelvin);

// The sRGB transfer function, 0 to 1 in and out.
double SrgbEncode(double linear);
double SrgbDecode(double encoded);
