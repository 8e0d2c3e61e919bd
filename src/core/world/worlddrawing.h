#pragma once

#include "render/projection.h"
#include "shared/vec3.h"
#include "world/world.h"

#include <cstddef>

struct SimulationSettings;
class DrawingArea;
class LineSink;
class PieceColours;
class Camera;

// How finely a world is drawn: the polyline of a segment's bent image stays
// within this many of the sink's pixels of the true curve. A quarter of a
// device pixel is 0.25 / the picture's device pixel ratio.
inline constexpr double kWorldTolerancePixels = 0.25;

// What a frame of a world cost, for the benchmarks.
struct WorldFrameStats {
    std::size_t pieces = 0;      // relativistic lines drawn
    std::size_t projections = 0; // samples projected
};

// Where the traveller is for a frame, in the world's frame, and the direction
// it moves in (unit): the picture is what it sees in its momentary rest
// frame. The straight flight is {{0, 0, at}, kFlightDirection}, and the
// functions taking `at` draw exactly that.
struct WorldEye {
    Vec3 at;
    Vec3 heading = kFlightDirection;
};

// The relativistic image of the world with the traveller at z = at: every
// segment cut into pieces just fine enough for the tolerance, each piece
// drawn when both its ends are seen in front of the camera. In the table's
// colours when there is one (a colour for the direction of each piece's
// middle), otherwise white.
void DrawWorldRelativistic(const World& world, double at, const SimulationSettings& settings,
                           const Camera& camera, double tolerance, LineSink& sink,
                           const PieceColours* colours = nullptr, WorldFrameStats* stats = nullptr);
void DrawWorldRelativistic(const World& world, const WorldEye& eye,
                           const SimulationSettings& settings, const Camera& camera,
                           double tolerance, LineSink& sink, const PieceColours* colours = nullptr,
                           WorldFrameStats* stats = nullptr);

// The same curves from a fixed number of equal pieces a segment: what the
// adaptive pieces are measured against.
void DrawWorldFixedPieces(const World& world, double at, const SimulationSettings& settings,
                          const Camera& camera, int pieces, LineSink& sink,
                          WorldFrameStats* stats = nullptr);

// The ordinary perspective image, in yellow: straight lines, cut at the
// camera's plane.
void DrawWorldClassical(const World& world, double at, const Camera& camera, LineSink& sink);
void DrawWorldClassical(const World& world, const Vec3& at, const Camera& camera, LineSink& sink);

// A frame: clear, the images DisplayMode asks for (the yellow over the
// white), refresh.
void DrawWorldFrame(const World& world, double at, const SimulationSettings& settings,
                    const Camera& camera, double tolerance, DrawingArea& picture,
                    const PieceColours* colours = nullptr, WorldFrameStats* stats = nullptr);
void DrawWorldFrame(const World& world, const WorldEye& eye, const SimulationSettings& settings,
                    const Camera& camera, double tolerance, DrawingArea& picture,
                    const PieceColours* colours = nullptr, WorldFrameStats* stats = nullptr);
