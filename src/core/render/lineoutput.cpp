#include "render/lineoutput.h"

#include <cassert>
#include <cmath>

namespace {

// Moves the end of the line that lies below the bound in one coordinate onto
// the bound. The crossing is reckoned from the end that stays, so that a line
// from 1e300 pixels away keeps its direction. False when nothing is left.
bool clipBelow(double& a1, double& b1, double& a2, double& b2)
{
    const bool out1 = a1 < kFloatSafeBound;
    const bool out2 = a2 < kFloatSafeBound;
    if (out1 && out2)
        return false;
    if (!out1 && !out2)
        return true;
    double& aOut = out1 ? a1 : a2;
    double& bOut = out1 ? b1 : b2;
    const double aIn = out1 ? a2 : a1;
    const double bIn = out1 ? b2 : b1;
    // Halved so that the differences of two coordinates near the double limit stay finite.
    const double u = (0.5 * kFloatSafeBound - 0.5 * aIn) / (0.5 * aOut - 0.5 * aIn);
    bOut = bIn + 2.0 * (u * (0.5 * bOut - 0.5 * bIn));
    aOut = kFloatSafeBound;
    return true;
}

} // namespace

bool placeOutlyingSegment(double x1, double y1, double x2, double y2, PictureLine& line)
{
    // The projections never pass NaN or infinity; the picture must not get one either.
    const bool finite =
        std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
    assert(finite);
    if (!finite)
        return false;

    if (x1 > kMaxCoordinate || y1 > kMaxCoordinate || x2 > kMaxCoordinate
        || y2 > kMaxCoordinate)
        return false;
    if (!clipBelow(x1, y1, x2, y2) || !clipBelow(y1, x1, y2, x2))
        return false;

    line = {static_cast<float>(x1 + kPictureCentreX), static_cast<float>(y1 + kPictureCentreY),
            static_cast<float>(x2 + kPictureCentreX), static_cast<float>(y2 + kPictureCentreY)};
    return true;
}

void DrawSegment(LineSink& picmain, double x1, double y1, double x2, double y2)
{
    PictureLine line;
    if (placeSegment(x1, y1, x2, y2, line))
        picmain.drawLine(line.x1, line.y1, line.x2, line.y2);
}
