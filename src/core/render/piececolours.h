#pragma once

#include "shared/interfaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// The colour of every piece of the relativistic image, chosen by the direction
// of the piece's middle in the scene frame: step k stands for the k-th of
// kSteps equal steps of cos θ from -1 (straight behind) to 1 (straight ahead).
// A table, so that a frame looks up a colour per piece and computes none; it
// is filled once for the speed and the colouring in use. Neighbouring steps
// of one colour share a band, so that a frame changes colour only where a
// line crosses from one band into the next.
class PieceColours {
public:
    static constexpr int kSteps = 2048;

    // The cos θ a step's colour is made for: the middle of the step.
    static constexpr double cosineOfStep(int k) { return -1.0 + (k + 0.5) * (2.0 / kSteps); }

    // The step of the piece from a to b (scene frame, relative to the
    // traveller): that of its middle's direction, along which a + b points.
    // Single precision is ample for kSteps and lets a loop of pieces run
    // twice as wide. A middle at the traveller's own position, or too far
    // for a float, has no direction (NaN): the first step.
    static std::uint16_t stepOfPiece(float ax, float ay, float az, float bx, float by, float bz)
    {
        constexpr float kHalfSteps = kSteps / 2.0f;
        constexpr float kLastStep = kSteps - 1;
        const float x = ax + bx;
        const float y = ay + by;
        const float z = az + bz;
        const float u = (z / std::sqrt(x * x + y * y + z * z) + 1.0f) * kHalfSteps;
        return static_cast<std::uint16_t>(u >= 0.0f ? std::min(u, kLastStep) : 0.0f);
    }

    // Fills every step with colourAt(cosineOfStep(k)).
    template <class ColourAt>
    void assign(ColourAt colourAt)
    {
        int band = -1;
        for (int k = 0; k < kSteps; ++k) {
            const Rgb c = colourAt(cosineOfStep(k));
            if (band < 0 || c != m_colourOfBand[band])
                m_colourOfBand[++band] = c;
            m_bandOfStep[k] = static_cast<std::uint16_t>(band);
        }
    }

    std::uint16_t bandOfStep(int k) const { return m_bandOfStep[k]; }
    Rgb colourOfBand(std::uint16_t band) const { return m_colourOfBand[band]; }
    Rgb colourOfStep(int k) const { return m_colourOfBand[m_bandOfStep[k]]; }
    const std::uint16_t* bandsOfSteps() const { return m_bandOfStep.data(); }

private:
    std::array<std::uint16_t, kSteps> m_bandOfStep{};
    std::array<Rgb, kSteps> m_colourOfBand{};
};
