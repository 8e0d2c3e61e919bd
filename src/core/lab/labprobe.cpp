#include "lab/labprobe.h"

#include <cmath>

namespace {

Vec3 unit(const Vec3& v)
{
    const double length = norm(v);
    return {v.x / length, v.y / length, v.z / length};
}

} // namespace

Vec3 SceneDirectionAt(const Camera& camera, const SimulationSettings& settings, double x, double y,
                      const Vec3& heading)
{
    // SeenAlongOf at -Beta: the seen direction's part across the heading
    // shrunk by InvGamma and its part along it less Beta, which undoes the
    // aberration of a unit direction up to its length.
    const Vec3 seen = camera.directionAt(x, y);
    const double along = dot(seen, heading);
    const Vec3 across = seen - along * heading;
    return unit(settings.InvGamma * across + (along - settings.Beta) * heading);
}

PinnedProbe ProbeOfSceneDirection(const Camera& camera, const SimulationSettings& settings,
                                  const Vec3& scene, const Vec3& heading)
{
    PinnedProbe pinned;
    const Vec3 seen = unit(SeenAlongOf(unit(scene), 1.0, heading, settings));
    pinned.probe = ProbeSeen(settings, seen, heading);
    if (const std::optional<PicturePoint> at = camera.pictureOfDirection(seen)) {
        pinned.inFront = true;
        pinned.x = at->x;
        pinned.y = at->y;
        pinned.inPicture = at->x >= 0.0 && at->x < camera.width() && at->y >= 0.0 && at->y < camera.height();
    }
    return pinned;
}
