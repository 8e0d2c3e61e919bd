#pragma once

#include <string>

class QFont;
class QImage;
struct Legend;

// The legend's font: its faces in order, at its pixel size.
QFont LegendFont(const Legend& legend);

// The legend drawn into a frame of the legend's frame size, in the picture's
// own coordinates: a dark box or strip, the colour bar, its ticks, their
// labels and the title.
void PaintLegend(QImage& frame, const Legend& legend);

// The frame of a picture with its legend: the picture pixel for pixel at the
// top, the legend painted in or below it.
QImage FramedPicture(const QImage& picture, const Legend& legend);
