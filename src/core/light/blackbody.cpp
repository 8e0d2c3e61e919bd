#include "light/blackbody.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The colour matching functions are the multi-lobe piecewise Gaussian fit of
// C. Wyman, P.-P. Sloan and P. Shirley, "Simple Analytic Approximations to the
// CIE XYZ Color Matching Functions", JCGT 2(2), 2013, not the CIE's table.
// Against the locus computed from the table the fit is off by 0.0010 in x and
// y at 3000 K, 0.0001 at 6500 K and 10000 K, 0.0015 at 2500 K and 0.0025 at
// 2000 K; towards 1000 K it drifts to 0.01 (a little less red), where the glow
// is a deep orange either way.
double lobe(double lambda, double mean, double sigmaBelow, double sigmaAbove)
{
    const double t = (lambda - mean) / (lambda < mean ? sigmaBelow : sigmaAbove);
    return std::exp(-0.5 * t * t);
}

struct Tristimulus {
    double x, y, z;
};

Tristimulus matchingFunctions(double lambda)
{
    return {1.056 * lobe(lambda, 599.8, 37.9, 31.0) + 0.362 * lobe(lambda, 442.0, 16.0, 26.7)
                - 0.065 * lobe(lambda, 501.1, 20.4, 26.2),
            0.821 * lobe(lambda, 568.8, 46.9, 40.5) + 0.286 * lobe(lambda, 530.9, 16.3, 31.1),
            1.217 * lobe(lambda, 437.0, 11.8, 36.0) + 0.681 * lobe(lambda, 459.0, 26.0, 13.8)};
}

// 360 to 830 nm in steps of 5 nm: finer steps change the chromaticity by less
// than 10⁻⁴, a tenth of what the fit itself leaves.
constexpr double kFirstNm = 360.0;
constexpr double kStepNm = 5.0;
constexpr int kWavelengths = 95;

const std::array<Tristimulus, kWavelengths>& matchingTable()
{
    static const auto table = [] {
        std::array<Tristimulus, kWavelengths> t{};
        for (int i = 0; i < kWavelengths; ++i)
            t[i] = matchingFunctions(kFirstNm + kStepNm * i);
        return t;
    }();
    return table;
}

// Planck's law up to a constant factor, which the chromaticity does not see.
double planck(double lambdaNm, double kelvin)
{
    constexpr double kSecondRadiationConstant = 1.438776877e-2; // metre kelvin
    const double lambda = lambdaNm * 1e-9;
    const double l5 = (lambda * lambda) * (lambda * lambda) * lambda;
    return 1.0 / (l5 * std::expm1(kSecondRadiationConstant / (lambda * kelvin)));
}

Tristimulus blackBodyXyz(double kelvin)
{
    const double t = std::clamp(kelvin, 100.0, 1e7);
    const auto& table = matchingTable();
    Tristimulus sum{0.0, 0.0, 0.0};
    for (int i = 0; i < kWavelengths; ++i) {
        const double p = planck(kFirstNm + kStepNm * i, t);
        sum.x += p * table[i].x;
        sum.y += p * table[i].y;
        sum.z += p * table[i].z;
    }
    return sum;
}

} // namespace

Chromaticity BlackBodyChromaticity(double kelvin)
{
    const Tristimulus c = blackBodyXyz(kelvin);
    const double total = c.x + c.y + c.z;
    return {c.x / total, c.y / total};
}

LinearRgb BlackBodyColour(double kelvin)
{
    const Tristimulus c = blackBodyXyz(kelvin);
    // XYZ to linear sRGB with the D65 white of IEC 61966-2-1.
    const double r = std::max(0.0, 3.2406 * c.x - 1.5372 * c.y - 0.4986 * c.z);
    const double g = std::max(0.0, -0.9689 * c.x + 1.8758 * c.y + 0.0415 * c.z);
    const double b = std::max(0.0, 0.0557 * c.x - 0.2040 * c.y + 1.0570 * c.z);
    const double brightest = std::max({r, g, b});
    return {r / brightest, g / brightest, b / brightest};
}

double SrgbEncode(double linear)
{
    const double c = std::clamp(linear, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

double SrgbDecode(double encoded)
{
    const double c = std::clamp(encoded, 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
