#include "flight/traveller.h"

#include <algorithm>
#include <cmath>

namespace {

// The most aτ one hyperbola is flown over: cosh(kMostPiece + kMaxRapidity) is far from overflowing.
constexpr double kMostPiece = 8.0;

// A four-vector: its time part and its space part.
struct FourVector {
    double t = 0.0;
    Vec3 s;
};

// sinh(x)/x and (cosh(x) − 1)/x², whole where x is small.
double sinhOverX(double x)
{
    return std::abs(x) < 1e-4 ? 1.0 + x * x / 6.0 : std::sinh(x) / x;
}
double coshLessOneOverX2(double x)
{
    return std::abs(x) < 1e-4 ? 0.5 + x * x / 24.0 : 2.0 * std::pow(std::sinh(x / 2.0), 2) / (x * x);
}

// The rest frame's space direction n (unit) seen from the scene's frame,
// where the traveller moves with rapidity eta along u: the boost of (0, n).
FourVector boosted(const Vec3& n, const Vec3& u, double eta)
{
    const double along = dot(n, u);
    return {std::sinh(eta) * along, n + ((std::cosh(eta) - 1.0) * along) * u};
}

// A flight of `tau` seconds of own time with the constant proper
// acceleration `a` (c per second) along the rest frame's n, or coasting
// when a is 0: the four-velocity U turns towards N = boosted(n) as
// U(τ) = cosh(aτ) U + sinh(aτ) N and the traveller moves by
// c (sinh(aτ)/a U + (cosh(aτ) − 1)/a N).
void hyperbola(Traveller& traveller, double a, const Vec3& n, double tau, double c)
{
    const double eta = traveller.rapidity;
    const Vec3& u = traveller.heading;
    const FourVector U{std::cosh(eta), std::sinh(eta) * u};
    const FourVector N = a > 0.0 ? boosted(n, u, eta) : FourVector{};
    const double x = a * tau;
    const double onU = tau * sinhOverX(x);          // sinh(aτ)/a
    const double onN = a * tau * tau * coshLessOneOverX2(x); // (cosh(aτ) − 1)/a
    traveller.sceneTime += onU * U.t + onN * N.t;
    const Vec3 move = c * (onU * U.s + onN * N.s);
    traveller.position = traveller.position + move;
    traveller.distance += norm(move);
    traveller.ownTime += tau;
    if (!(a > 0.0))
        return;
    const Vec3 w = std::cosh(x) * U.s + std::sinh(x) * N.s;
    const double size = norm(w);
    if (size > 0.0) {
        traveller.heading = (1.0 / size) * w;
        traveller.rapidity = std::min(std::asinh(size), kMaxRapidity);
    } else {
        traveller.rapidity = 0.0;
    }
}

Vec3 unit(const Vec3& v)
{
    const double size = norm(v);
    return size > 0.0 ? (1.0 / size) * v : kFlightDirection;
}

} // namespace

double Traveller::beta() const { return std::tanh(rapidity); }
double Traveller::gamma() const { return std::cosh(rapidity); }
Vec3 Traveller::properVelocity() const { return std::sinh(rapidity) * heading; }

Traveller TravellerAt(const Vec3& position, const Vec3& heading, double beta)
{
    Traveller traveller;
    traveller.position = position;
    traveller.heading = unit(heading);
    traveller.rapidity = std::clamp(std::atanh(std::clamp(beta, 0.0, 1.0)), 0.0, kMaxRapidity);
    return traveller;
}

void Fly(Traveller& traveller, const Thrust& thrust, double ownSeconds, double c)
{
    if (!(ownSeconds > 0.0))
        return;
    const double a = std::max(thrust.acceleration, 0.0);
    if (!thrust.brake) {
        // In pieces of at most kMostPiece of aτ, so that no cosh overflows
        // however long the thrust; along the motion the pieces make the one
        // hyperbola, to the rounding.
        const Vec3 n = unit(thrust.direction);
        const int pieces = std::max(
            1, a > 0.0 ? static_cast<int>(std::min(std::ceil(a * ownSeconds / kMostPiece), 1e7)) : 1);
        for (int k = 0; k < pieces; ++k)
            hyperbola(traveller, a, n, ownSeconds / pieces, c);
        return;
    }
    // Braking is thrust straight back, which only shortens the rapidity:
    // at rest after η/a, and standing still for what is left.
    const double toRest = a > 0.0 ? traveller.rapidity / a : ownSeconds;
    if (toRest >= ownSeconds) {
        const Vec3 back = -1.0 * traveller.heading;
        hyperbola(traveller, a, back, ownSeconds, c);
        // Thrust against the motion keeps the heading; only rounding could turn it.
        traveller.heading = unit(-1.0 * back);
        return;
    }
    const Vec3 heading = traveller.heading;
    const double toStop = c * (std::cosh(traveller.rapidity) - 1.0) / a;
    traveller.position = traveller.position + toStop * heading;
    traveller.distance += toStop;
    traveller.sceneTime += std::sinh(traveller.rapidity) / a;
    traveller.ownTime += toRest;
    traveller.rapidity = 0.0;
    hyperbola(traveller, 0.0, {}, ownSeconds - toRest, c);
}

Vec3 ComposeVelocities(const Vec3& frame, const Vec3& inFrame)
{
    const double b2 = dot(frame, frame);
    const double g = 1.0 / std::sqrt(1.0 - b2);
    const double along = dot(frame, inFrame);
    // u ⊕ v = (u + v/γ + γ/(1 + γ) (u·v) u) / (1 + u·v)
    const Vec3 sum = frame + (1.0 / g) * inFrame + (g / (1.0 + g) * along) * frame;
    return (1.0 / (1.0 + along)) * sum;
}
