#pragma once

#include "framearea.h"

#include <cstddef>
#include <string>
#include <vector>

// One frame as SVG in the picture's coordinates, clipped to 600 x 360 on
// black: each segment's white lines, in drawing order, form polylines (a new
// one where lines are missing), every other line is a line of its own.
// groupStarts says where each segment's lines begin, as FrameArea kept them.
// At a scale K the document is K times as large, its lines as thin.
std::string SvgFrame(const std::vector<RecordedLine>& lines,
                     const std::vector<std::size_t>& groupStarts, int scale = 1);
