#pragma once

#include "light/probe.h"
#include "render/camera.h"
#include "render/projection.h"
#include "shared/sharedstate.h"
#include "shared/vec3.h"

// The lab's probe pinned to a direction of the scene: the direction, in the
// scene's frame, that the light seen at a pixel comes from; and back, where
// the picture shows the light from such a direction. A pinned probe keeps
// its direction of the scene while the view turns or zooms, the speed
// changes or the traveller steers, and the page finds it again through these.

// The unit direction in the scene's frame that the light the picture shows
// at the pixel (x, y) comes from, for a traveller moving along `heading`
// (unit): the seen direction with the aberration turned back.
Vec3 SceneDirectionAt(const Camera& camera, const SimulationSettings& settings, double x, double y,
                      const Vec3& heading = kFlightDirection);

// Where the light from the scene's unit direction `scene` is seen.
struct PinnedProbe {
    ViewProbe probe;        // its θ′, θ and D, wherever it is seen
    bool inFront = false;   // in front of the view: x and y are where the picture's plane has it
    bool inPicture = false; // in front, and within the picture's pixels
    double x = 0.0, y = 0.0;
};
PinnedProbe ProbeOfSceneDirection(const Camera& camera, const SimulationSettings& settings,
                                  const Vec3& scene, const Vec3& heading = kFlightDirection);
