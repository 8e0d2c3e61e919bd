#pragma once

#include <string>

class QImage;
struct Legend;

// The legend laid over a frame, in the picture's own coordinates: a dark box,
// the colour bar, its ticks, their labels and the title.
void PaintLegend(QImage& frame, const Legend& legend);
