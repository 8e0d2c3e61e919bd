#pragma once

class LineSink;

inline constexpr double kCentreX = 300.0;
inline constexpr double kCentreY = 180.0;
inline constexpr double kMaxCoordinate = 32000.0;

// One line in centre-relative pixels. Dropped when any coordinate exceeds
// 32000 (there is no lower limit); otherwise shifted to the picture's top-left
// origin and drawn in the sink's current colour.
void DrawSegment(LineSink& picmain, double x1, double y1, double x2, double y2);
