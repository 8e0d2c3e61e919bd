#pragma once

#include "io/result.h"
#include "world/world.h"

#include <string>
#include <string_view>
#include <vector>

// The readers of the two formats: the segments, or the reason the text is
// refused.

// Six numbers a segment by the field rules of the window's scenes (the
// segment is tested for the end of the text before it, never between its
// fields), with no limit of 99. A point on the z axis and a segment of any
// length are no error: a world is not cut into the window's pieces.
Result<std::vector<WorldSegment>> ReadSceneTextWorld(std::string_view text,
                                                     const WorldLimits& limits);

// OBJ, turned into the picture's axes: its segments, and its faces as
// triangles. The material libraries it names are read from materialFolder,
// none when it is empty.
Result<World> ReadObjWorld(std::string_view text, const WorldLimits& limits,
                           const std::string& materialFolder = {});

// Sums of squares of coordinates beyond this leave the double range, and no
// distance to the traveller could be formed.
bool IsWorldPointUsable(const Vec3& p);
