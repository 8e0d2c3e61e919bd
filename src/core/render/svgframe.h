#pragma once

#include <string>

class LineRecorder;
struct Legend;

// One frame as SVG in the picture's coordinates, clipped to the picture on
// black: the relativistic image's chains, in drawing order, form polylines in
// their colours (a new one where lines are missing or the colour changes),
// every other line is a line of its own; the legend, when given, lies over
// them or in its strip below the picture, which the page then includes. At a
// scale K the document is K times as large, its lines as thin.
std::string SvgFrame(const LineRecorder& frame, int scale = 1, const Legend* legend = nullptr);
