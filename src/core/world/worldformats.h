#pragma once

#include "world/world.h"

#include <string>
#include <string_view>
#include <vector>

// The readers of the two formats. Each returns the reason the text is
// refused, or an empty string when the segments have been read into `out`.

// Six numbers a segment by the field rules of the window's scenes (the
// segment is tested for the end of the text before it, never between its
// fields), with no limit of 99. A point on the z axis and a segment of any
// length are no error: a world is not cut into the window's pieces.
std::string ReadSceneTextWorld(std::string_view text, const WorldLimits& limits,
                               std::vector<WorldSegment>& out);

// OBJ, turned into the picture's axes.
std::string ReadObjWorld(std::string_view text, const WorldLimits& limits,
                         std::vector<WorldSegment>& out);

// Sums of squares of coordinates beyond this leave the double range, and no
// distance to the traveller could be formed.
bool IsWorldPointUsable(const Vec3& p);
