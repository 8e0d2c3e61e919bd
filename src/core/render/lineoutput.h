#pragma once

#include "shared/interfaces.h"
#include "shared/picturesize.h"

inline constexpr double kMaxCoordinate = 32000.0;
// The picture takes floats: a line reaching below this is shortened to it first.
inline constexpr double kFloatSafeBound = -1e30;

// One line in centre-relative pixels. Dropped when any coordinate exceeds
// 32000 (there is no lower limit); otherwise shifted to the picture's top-left
// origin and drawn in the sink's current colour.
void DrawSegment(LineSink& picmain, double x1, double y1, double x2, double y2);

// The rule of DrawSegment for the lines that need more than the shift: those
// beyond 32000 or below the float-safe bound.
bool placeOutlyingSegment(double x1, double y1, double x2, double y2, PictureLine& line);

// A line whose four coordinates are plain needs nothing but the shift and the
// rounding to float; NaN is not plain.
inline bool isPlainCoordinate(double v) { return (v >= kFloatSafeBound) & (v <= kMaxCoordinate); }

// The line as DrawSegment hands it on; false when it is dropped.
inline bool placeSegment(double x1, double y1, double x2, double y2, PictureLine& line)
{
    // Counted rather than chained with &&, so that the usual case takes no branch.
    const bool plain = isPlainCoordinate(x1) + isPlainCoordinate(y1) + isPlainCoordinate(x2)
            + isPlainCoordinate(y2)
        == 4;
    if (!plain) [[unlikely]]
        return placeOutlyingSegment(x1, y1, x2, y2, line);
    line = {static_cast<float>(x1 + kPictureCentreX), static_cast<float>(y1 + kPictureCentreY),
            static_cast<float>(x2 + kPictureCentreX), static_cast<float>(y2 + kPictureCentreY)};
    return true;
}
