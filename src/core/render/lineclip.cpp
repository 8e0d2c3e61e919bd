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

} // namespace

std::optional<ClippedLine> clipCrossingLine(float fx1, float fy1, float fx2, float fy2,
                                            const ClipRect& rect)
{
    const double x1 = fx1;
    const double y1 = fy1;
    const double x2 = fx2;
    const double y2 = fy2;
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
    // and |slope| <= 1, so that every step below stays well conditioned.
    const ExactSum dx = twoSum(x2, -x1);
    const ExactSum dy = twoSum(y2, -y1);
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
    // (v1 u2 - v2 u1) / (u2 - u1), whose products of two floats are exact in
    // double precision, so even endpoints at 1e38 give it to the last bit.
    double u0 = 0.0;
    double v0 = 0.0;
    if (in1) {
        u0 = u1;
        v0 = v1;
    } else if (in2) {
        u0 = u2;
        v0 = v2;
    } else {
        v0 = quotient(twoSum(v1 * u2, -(v2 * u1)), du);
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
