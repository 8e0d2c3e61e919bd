#pragma once

#include <optional>

// A picture clips its lines this far beyond its edges, so that the pen's
// pixels at the edges are those of the unclipped line.
inline constexpr double kPictureClipMargin = 2.0;

struct ClipRect {
    double left;
    double top;
    double right;
    double bottom;
};

struct ClippedLine {
    double x1;
    double y1;
    double x2;
    double y2;
};

inline bool insideClipRect(double x, double y, const ClipRect& r)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; // false for NaN
}

// clipLine for a line with an endpoint outside rect or not finite.
std::optional<ClippedLine> clipCrossingLine(double x1, double y1, double x2, double y2,
                                            const ClipRect& rect);

// The one clipper of the picture's rectangle: the part of the line from
// (x1, y1) to (x2, y2) that lies in rect, in the same direction; nothing when
// no part does or a coordinate is not finite. An endpoint inside rect comes
// back unchanged, so connected lines stay connected. Any finite coordinate,
// however far outside, gives the crossing to well below a pixel: it is
// computed from exact products rather than from a far endpoint. Most lines
// lie wholly inside, and take the inline path without a division.
inline std::optional<ClippedLine> clipLine(double x1, double y1, double x2, double y2,
                                           const ClipRect& rect)
{
    if (insideClipRect(x1, y1, rect) && insideClipRect(x2, y2, rect))
        return ClippedLine{x1, y1, x2, y2};
    return clipCrossingLine(x1, y1, x2, y2, rect);
}
