#include "render/relativistic.h"

#include "render/lineoutput.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The projection loops are built a second time for AVX2 and chosen at load
// time: a frame projects up to 19,899 samples.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define ORVANE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define ORVANE_VECTOR_CLONES
#endif

namespace {

struct PicturePoint {
    float x, y;
};
static_assert(sizeof(PictureLine) == 2 * sizeof(PicturePoint));

// Scratch for one segment, reused by every segment of a frame.
struct SegmentImage {
    std::array<double, SceneModel::kMaxSamples> t;
    std::array<double, SceneModel::kMaxSamples> x; // centre-relative
    std::array<double, SceneModel::kMaxSamples> y;
    // Seen, and DrawSegment would only shift and round the coordinates.
    std::array<std::int32_t, SceneModel::kMaxSamples> plain;
    std::array<PicturePoint, SceneModel::kMaxSamples> point; // where plain
};

// Loops without branches, so that the compiler runs several samples at once.
ORVANE_VECTOR_CLONES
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
        const bool seen = (den != 0.0) + (std::abs(x) <= kLargest) + (std::abs(y) <= kLargest) == 3;
        image.t[j] = seen ? t : 0.0;
        image.x[j] = seen ? x : 0.0;
        image.y[j] = seen ? y : 0.0;
    }
}

// Every sample ends two lines, so it is converted for the picture once.
ORVANE_VECTOR_CLONES
void placeSamples(int n, SegmentImage& image)
{
    for (int j = 0; j <= n; ++j) {
        const double x = image.x[j];
        const double y = image.y[j];
        image.plain[j] = (image.t[j] > 0.0) + isPlainCoordinate(x) + isPlainCoordinate(y) == 3;
        image.point[j] = {static_cast<float>(x + kCentreX), static_cast<float>(y + kCentreY)};
    }
}

// Joins the neighbouring samples that are both seen, and hands the segment's
// lines to the picture in one call.
void drawSegmentImage(const SceneModel& scene, int segment, SegmentImage& image,
                      LineSink& picmain)
{
    const int n = scene.SegmentDivisions[segment];
    assert(n < SceneModel::kMaxSamples);
    placeSamples(n, image);
    std::array<PictureLine, SceneModel::kMaxDivisions> lines;
    int count = 0;
    for (int j = 0; j < n; ++j) {
        // Two neighbouring points are laid out as one line.
        std::memcpy(&lines[count], &image.point[j], sizeof(PictureLine));
        if (image.plain[j] & image.plain[j + 1]) [[likely]]
            ++count;
        else if (image.t[j] > 0.0 && image.t[j + 1] > 0.0)
            count += placeSegment(image.x[j], image.y[j], image.x[j + 1], image.y[j + 1],
                                  lines[count]);
    }
    if (count > 0)
        picmain.drawLines(lines.data(), count);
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
