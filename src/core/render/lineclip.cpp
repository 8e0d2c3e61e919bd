#include "render/lineclip.h"

#include <cmath>
#include <utility>

namespace {

// a + b held exactly as the rounded sum and its error.
struct ExactSum {
    double hi;
    double lo;
};

ExactSum twoSum(double a, double b)
{
    const double s = a + b;
    const double bPart = s - a;
    const double err = (a - (s - bPart)) + (b - bPart);
    return {s, err};
}

// a·b - c·d held as an exact sum: each product is split into its rounded
// value and its error, which fma gives exactly.
ExactSum differenceOfProducts(double a, double b, double c, double d)
{
    const double ab = a * b;
    const double cd = c * d;
    const ExactSum s = twoSum(ab, -cd);
    return {s.hi, s.lo + (std::fma(a, b, -ab) - std::fma(c, d, -cd))};
}

// (n.hi + n.lo) / (d.hi + d.lo) to about the last bit of a double; d.hi != 0.
double quotient(ExactSum n, ExactSum d)
{
    const double q = n.hi / d.hi;
    const double rem = std::fma(-q, d.hi, n.hi); // exact remainder of the division
    return q + (rem + n.lo - q * d.lo) / d.hi;
}

// Beyond this distance from the origin a line of slope at most 1 cannot meet a
// rectangle of the picture's size.
constexpr double kFarOffAxis = 1e4;
// Coordinates beyond this are scaled down by an exact power of two before
// they are multiplied, so that no product overflows.
constexpr double kLargestFactor = 0x1p500;
constexpr double kScaleDown = 0x1p-520;

} // namespace

std::optional<ClippedLine> clipCrossingLine(double x1, double y1, double x2, double y2,
                                            const ClipRect& rect)
{
    const bool in1 = insideClipRect(x1, y1, rect);
    const bool in2 = insideClipRect(x2, y2, rect);
    if (in1 && in2)
        return ClippedLine{x1, y1, x2, y2};
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return std::nullopt;
    if ((x1 < rect.left && x2 < rect.left) || (x1 > rect.right && x2 > rect.right)
        || (y1 < rect.top && y2 < rect.top) || (y1 > rect.bottom && y2 > rect.bottom))
        return std::nullopt;

    // Work along the major axis u, with the minor axis v = v0 + slope * (u - u0)
    // and |slope| <= 1, so that every step below stays well conditioned. The
    // differences, the slope and the crossing below scale with the
    // coordinates, so they are found from scaled ones where these are huge.
    const double largest = std::fmax(std::fmax(std::fabs(x1), std::fabs(y1)),
                                     std::fmax(std::fabs(x2), std::fabs(y2)));
    const double k = largest > kLargestFactor ? kScaleDown : 1.0;
    const ExactSum dx = twoSum(k * x2, -(k * x1));
    const ExactSum dy = twoSum(k * y2, -(k * y1));
    const bool xMajor = std::fabs(dx.hi) >= std::fabs(dy.hi);
    double u1 = x1, v1 = y1, u2 = x2, v2 = y2;
    double uMin = rect.left, uMax = rect.right, vMin = rect.top, vMax = rect.bottom;
    ExactSum du = dx, dv = dy;
    if (!xMajor) {
        std::swap(u1, v1);
        std::swap(u2, v2);
        std::swap(uMin, vMin);
        std::swap(uMax, vMax);
        std::swap(du, dv);
    }
    const double slope = dv.hi / du.hi;

    // A reference point on the line near the picture: an endpoint inside it,
    // or else where the line crosses u = 0. That crossing is
    // (v1 u2 - v2 u1) / (u2 - u1), with the products held exactly, so that
    // even endpoints at 1e300 give it to about the last bit.
    double u0 = 0.0;
    double v0 = 0.0;
    if (in1) {
        u0 = u1;
        v0 = v1;
    } else if (in2) {
        u0 = u2;
        v0 = v2;
    } else {
        v0 = quotient(differenceOfProducts(k * v1, k * u2, k * v2, k * u1), du) / k;
        if (std::fabs(v0) > kFarOffAxis)
            return std::nullopt;
    }

    double lo = std::fmax(std::fmin(u1, u2), uMin);
    double hi = std::fmin(std::fmax(u1, u2), uMax);
    if (slope == 0.0) {
        if (v0 < vMin || v0 > vMax)
            return std::nullopt;
    } else {
        double a = u0 + (vMin - v0) / slope;
        double b = u0 + (vMax - v0) / slope;
        if (a > b)
            std::swap(a, b);
        lo = std::fmax(lo, a);
        hi = std::fmin(hi, b);
    }
    if (!(lo <= hi))
        return std::nullopt;

    const auto pointAt = [&](double u) {
        if (u == u1)
            return std::pair{u1, v1};
        if (u == u2)
            return std::pair{u2, v2};
        return std::pair{u, v0 + slope * (u - u0)};
    };
    auto [su, sv] = pointAt(u1 <= u2 ? lo : hi);
    auto [eu, ev] = pointAt(u1 <= u2 ? hi : lo);
    if (!xMajor) {
        std::swap(su, sv);
        std::swap(eu, ev);
    }
    return ClippedLine{su, sv, eu, ev};
}
