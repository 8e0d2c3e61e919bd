#include "render/relativistic.h"

#include "render/lineoutput.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"

#include <array>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

// Scratch for one segment, reused by every segment of a frame.
struct SegmentImage {
    std::array<double, SceneModel::kMaxSamples> t;
    std::array<double, SceneModel::kMaxSamples> x;
    std::array<double, SceneModel::kMaxSamples> y;
};

// Written without branches so that the compiler can run the samples side by side.
void projectSegment(const SceneModel& scene, const SimulationSettings& settings, int segment,
                    SegmentImage& image)
{
    constexpr double kLargest = std::numeric_limits<double>::max();
    const int n = scene.SegmentDivisions[segment];
    assert(n < SceneModel::kMaxSamples);
    const auto& points = scene.ScenePoints[segment];
    const auto& radius = scene.PointRadius[segment];
    const auto& direction = scene.PointDirection[segment];
    for (int j = 0; j <= n; ++j) {
        const double r = radius[j];
        const double z = points[j].z;
        const double R = std::sqrt(r * r + z * z);
        const double den = R * settings.Beta + z;
        const double t = (r * settings.InvGamma) / den;
        const double x = direction[j].dx * t;
        const double y = direction[j].dy * t;
        // On the cone the denominator is zero; there, and wherever the numbers
        // overflow, the sample is not seen. The comparisons are false for NaN.
        const bool seen = (den != 0.0) & (std::abs(x) <= kLargest) & (std::abs(y) <= kLargest);
        image.t[j] = seen ? t : 0.0;
        image.x[j] = seen ? x : 0.0;
        image.y[j] = seen ? y : 0.0;
    }
}

void drawSegmentImage(const SceneModel& scene, int segment, const SegmentImage& image,
                      LineSink& picmain)
{
    const int n = scene.SegmentDivisions[segment];
    for (int j = 0; j < n; ++j) {
        if (image.t[j] > 0.0 && image.t[j + 1] > 0.0)
            DrawSegment(picmain, image.x[j], image.y[j], image.x[j + 1], image.y[j + 1]);
    }
}

} // namespace

void DrawRelativistic(const SceneModel& scene, const SimulationSettings& settings,
                      LineSink& picmain)
{
    picmain.setForeColor(kWhite);
    SegmentImage image;
    const int count = scene.SegmentCount;
    assert(count <= SceneModel::kMaxSegments);
    for (int i = 0; i < count; ++i) {
        projectSegment(scene, settings, i, image);
        drawSegmentImage(scene, i, image, picmain);
    }
}
