#include "render/classical.h"

#include "render/camera.h"
#include "render/lineoutput.h"
#include "render/projection.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>

namespace {

constexpr double kRayLength = 960.0;

bool isFinite(PicturePoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Only for z > 0; an endpoint very near the plane z = 0 may overflow.
PicturePoint project(const Vec3& p) { return ClassicalImageOf(p); }

void drawIfFinite(LineSink& picmain, PicturePoint a, PicturePoint b)
{
    if (isFinite(a) && isFinite(b))
        DrawSegment(picmain, a.x, a.y, b.x, b.y);
}

// The image of the part in front is a half-line from the front endpoint's
// image; its first 960 pixels are drawn.
void drawRay(LineSink& picmain, const Vec3& front, const Vec3& back)
{
    const PicturePoint start = project(front);
    double l = back.x * front.z - back.z * front.x;
    double g = back.y * front.z - back.z * front.y;
    double length = std::sqrt(l * l + g * g);
    // Squares of very large or very small components leave the double range,
    // yet the direction is known as long as it is not zero.
    if (!(length > 0.0 && std::isfinite(length)) && std::isfinite(l) && std::isfinite(g)
        && (l != 0.0 || g != 0.0)) {
        const double scale = std::max(std::abs(l), std::abs(g));
        l /= scale;
        g /= scale;
        length = std::sqrt(l * l + g * g);
    }
    if (length > 0.0)
        drawIfFinite(picmain, start,
                     {(kRayLength * l) / length + start.x, (kRayLength * g) / length + start.y});
    else
        drawIfFinite(picmain, start, {0.0, 0.0});
}

// Each segment of the scene by its two ends, in yellow: the classical image
// of a straight segment is the straight line between its ends' images.
template <typename DrawEnds>
void forEachSegmentsEnds(const SceneModel& scene, LineSink& picmain, DrawEnds drawEnds)
{
    picmain.setForeColor(kYellow);
    const int count = scene.SegmentCount;
    assert(count <= SceneModel::kMaxSegments);
    for (int i = 0; i < count; ++i) {
        const int n = scene.SegmentDivisions[i];
        assert(n < SceneModel::kMaxSamples);
        drawEnds(scene.ScenePoints[i][0], scene.ScenePoints[i][n]);
    }
}

} // namespace

void DrawClassical(const SceneModel& scene, LineSink& picmain)
{
    forEachSegmentsEnds(scene, picmain, [&](const Vec3& first, const Vec3& last) {
        if (first.z > 0.0 && last.z > 0.0)
            drawIfFinite(picmain, project(first), project(last));
        else if (first.z > 0.0)
            drawRay(picmain, first, last);
        else if (last.z > 0.0)
            drawRay(picmain, last, first);
    });
}

void DrawClassical(const SceneModel& scene, const Camera& camera, LineSink& picmain)
{
    if (camera.isWindowView()) {
        DrawClassical(scene, picmain);
        return;
    }
    forEachSegmentsEnds(scene, picmain, [&](const Vec3& first, const Vec3& last) {
        const std::optional<PictureLine> line =
            camera.clipToView(camera.toCamera(first), camera.toCamera(last));
        if (line)
            picmain.drawLine(line->x1, line->y1, line->x2, line->y2);
    });
}
