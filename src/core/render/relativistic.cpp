#include "render/relativistic.h"

#include "render/camera.h"
#include "render/lineoutput.h"
#include "render/piececolours.h"
#include "render/projection.h"
#include "shared/interfaces.h"
#include "shared/picturesize.h"
#include "shared/sharedstate.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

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
        const SeenDirection seen = SeenDirectionOf(r, z, R, settings);
        const double den = seen.along;
        const double t = seen.across / den;
        const double x = direction[j].dx * t;
        const double y = direction[j].dy * t;
        // On the cone the denominator is zero; there, and wherever the numbers
        // overflow, the sample is not seen. The comparisons are false for NaN.
        const bool finite = (den != 0.0) + (std::abs(x) <= kLargest) + (std::abs(y) <= kLargest) == 3;
        image.t[j] = finite ? t : 0.0;
        image.x[j] = finite ? x : 0.0;
        image.y[j] = finite ? y : 0.0;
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
        image.point[j] = {static_cast<float>(x + kPictureCentreX),
                          static_cast<float>(y + kPictureCentreY)};
    }
}

// The turned camera's samples: t, x and y hold the forward, right and down
// legs of the direction each is seen along.
ORVANE_VECTOR_CLONES
void projectSegmentTurned(const SceneModel& scene, const SimulationSettings& settings,
                          const Camera& camera, int segment, SegmentImage& image)
{
    const int n = scene.SegmentDivisions[segment];
    assert(n < SceneModel::kMaxSamples);
    const auto& points = scene.ScenePoints[segment];
    const auto& radius = scene.PointRadius[segment];
    for (int j = 0; j <= n; ++j) {
        const double r = radius[j];
        const Vec3& p = points[j];
        const double R = std::sqrt(r * r + p.z * p.z);
        const Vec3 c = camera.toCamera(SeenAlongOf(p, R, kFlightDirection, settings));
        image.t[j] = c.z;
        image.x[j] = c.x;
        image.y[j] = c.y;
    }
}

// As placeSamples, for the turned camera: plain where in front and within the
// line output's bound of the centre.
ORVANE_VECTOR_CLONES
void placeSamplesTurned(int n, const Camera& camera, SegmentImage& image)
{
    const double focal = camera.focal();
    const double cx = camera.centreX();
    const double cy = camera.centreY();
    for (int j = 0; j <= n; ++j) {
        const double t = image.t[j];
        const double x = (focal * image.x[j]) / t;
        const double y = (focal * image.y[j]) / t;
        image.plain[j] =
            (t > 0.0) + (std::abs(x) <= kMaxCoordinate) + (std::abs(y) <= kMaxCoordinate) == 3;
        image.point[j] = {static_cast<float>(x + cx), static_cast<float>(y + cy)};
    }
}

// The window's straight view, exactly as it has always drawn.
struct WindowProjection {
    const SimulationSettings& settings;

    void project(const SceneModel& scene, int segment, SegmentImage& image) const
    {
        projectSegment(scene, settings, segment, image);
    }
    void place(int n, SegmentImage& image) const { placeSamples(n, image); }
    bool placeOutlying(const SegmentImage& image, int j, PictureLine& line) const
    {
        return image.t[j] > 0.0 && image.t[j + 1] > 0.0
            && placeSegment(image.x[j], image.y[j], image.x[j + 1], image.y[j + 1], line);
    }
};

// A turned camera: a piece is drawn when both its samples are in front, the
// part of it in view when it reaches far beyond the picture.
struct TurnedProjection {
    const SimulationSettings& settings;
    const Camera& camera;

    void project(const SceneModel& scene, int segment, SegmentImage& image) const
    {
        projectSegmentTurned(scene, settings, camera, segment, image);
    }
    void place(int n, SegmentImage& image) const { placeSamplesTurned(n, camera, image); }
    bool placeOutlying(const SegmentImage& image, int j, PictureLine& line) const
    {
        if (!(image.t[j] > 0.0 && image.t[j + 1] > 0.0))
            return false;
        // Seen directions project centrally, so the chord between two samples'
        // images is the image of the straight line between their directions.
        const std::optional<PictureLine> clipped =
            camera.clipToView({image.x[j], image.y[j], image.t[j]},
                              {image.x[j + 1], image.y[j + 1], image.t[j + 1]});
        if (clipped)
            line = *clipped;
        return clipped.has_value();
    }
};

// The white image needs nothing per piece: the segment's lines go out in the
// colour already set.
struct WhitePieces {
    struct Gaps {
        void dropped(int) {}
    };
    Gaps begin(const SceneModel&, int) { return {}; }
    void emit(LineSink& picmain, const PictureLine* lines, int count, const Gaps&)
    {
        picmain.drawLines(lines, count);
    }
};

// The step of the colour table for every piece of a segment. The sum of the
// two samples points the same way as their midpoint. Single precision is
// ample for 2048 steps and handles twice as many pieces at once; the samples
// are converted once, as every one of them ends two pieces.
ORVANE_VECTOR_CLONES
void stepsOfPieces(const SceneModel& scene, int segment, std::uint16_t* steps)
{
    const int n = scene.SegmentDivisions[segment];
    assert(n < SceneModel::kMaxSamples);
    const auto& points = scene.ScenePoints[segment];
    std::array<float, SceneModel::kMaxSamples> px, py, pz;
    for (int j = 0; j <= n; ++j) {
        px[j] = static_cast<float>(points[j].x);
        py[j] = static_cast<float>(points[j].y);
        pz[j] = static_cast<float>(points[j].z);
    }
    for (int j = 0; j < n; ++j)
        steps[j] = PieceColours::stepOfPiece(px[j], py[j], pz[j], px[j + 1], py[j + 1], pz[j + 1]);
}

// The lines go to the picture in runs of one band, each run as one call in
// its colour. A kept line's piece is its place among the lines plus the
// number of pieces dropped before it, so the loop that keeps them notes only
// the drops, which are rare.
class ColouredPieces {
public:
    // Where the drops shift the pieces against the lines: a value of the
    // loop, so that its counters stay in registers.
    struct Gaps {
        std::uint16_t* slot; // from this line on ...
        std::uint16_t* shift; // ... the piece is the line's place plus this
        int count = 0;
        int drops = 0;

        void dropped(int next)
        {
            ++drops;
            if (count == 0 || slot[count - 1] != next) {
                slot[count] = static_cast<std::uint16_t>(next);
                ++count;
            }
            shift[count - 1] = static_cast<std::uint16_t>(drops);
        }
    };

    explicit ColouredPieces(const PieceColours& colours) : m_colours(colours) {}

    Gaps begin(const SceneModel& scene, int segment)
    {
        stepsOfPieces(scene, segment, m_steps.data());
        return {m_gapSlot.data(), m_gapShift.data()};
    }
    void emit(LineSink& picmain, const PictureLine* lines, int count, const Gaps& gaps)
    {
        const std::uint16_t* bandOfStep = m_colours.bandsOfSteps();
        int gap = 0;
        int shift = 0;
        int first = 0;
        std::uint16_t band = 0;
        for (int i = 0; i < count; ++i) {
            while (gap < gaps.count && m_gapSlot[gap] == i) [[unlikely]]
                shift = m_gapShift[gap++];
            const std::uint16_t b = bandOfStep[m_steps[i + shift]];
            if (b != band && i > first) {
                drawRun(picmain, lines, first, i, band);
                first = i;
            }
            band = b;
        }
        drawRun(picmain, lines, first, count, band);
    }

private:
    void drawRun(LineSink& picmain, const PictureLine* lines, int first, int last,
                 std::uint16_t band)
    {
        picmain.setForeColor(m_colours.colourOfBand(band));
        picmain.drawLines(lines + first, last - first);
    }

    const PieceColours& m_colours;
    std::array<std::uint16_t, SceneModel::kMaxDivisions> m_steps;
    std::array<std::uint16_t, SceneModel::kMaxDivisions> m_gapSlot;
    std::array<std::uint16_t, SceneModel::kMaxDivisions> m_gapShift;
};

// Joins the neighbouring samples that are both seen, and hands the segment's
// lines to the picture in one call (white) or one call per run of a colour.
template <class Projection, class Pieces>
void drawSegmentImage(const SceneModel& scene, int segment, SegmentImage& image,
                      const Projection& projection, Pieces& pieces, LineSink& picmain)
{
    const int n = scene.SegmentDivisions[segment];
    assert(n < SceneModel::kMaxSamples);
    projection.place(n, image);
    auto gaps = pieces.begin(scene, segment);
    std::array<PictureLine, SceneModel::kMaxDivisions> lines;
    int count = 0;
    for (int j = 0; j < n; ++j) {
        // Two neighbouring points are laid out as one line.
        std::memcpy(&lines[count], &image.point[j], sizeof(PictureLine));
        if (image.plain[j] & image.plain[j + 1]) [[likely]]
            ++count;
        else if (projection.placeOutlying(image, j, lines[count]))
            ++count;
        else
            gaps.dropped(count);
    }
    if (count > 0)
        pieces.emit(picmain, lines.data(), count, gaps);
}

template <class Projection, class Pieces>
void drawScene(const SceneModel& scene, const Projection& projection, Pieces& pieces,
               LineSink& picmain)
{
    SegmentImage image;
    const int count = scene.SegmentCount;
    assert(count <= SceneModel::kMaxSegments);
    for (int i = 0; i < count; ++i) {
        projection.project(scene, i, image);
        drawSegmentImage(scene, i, image, projection, pieces, picmain);
    }
}

template <class Pieces>
void drawSceneThrough(const SceneModel& scene, const SimulationSettings& settings,
                      const Camera& camera, Pieces& pieces, LineSink& picmain)
{
    if (camera.isWindowView())
        drawScene(scene, WindowProjection{settings}, pieces, picmain);
    else
        drawScene(scene, TurnedProjection{settings, camera}, pieces, picmain);
}

} // namespace

void DrawRelativistic(const SceneModel& scene, const SimulationSettings& settings,
                      LineSink& picmain)
{
    picmain.setForeColor(kWhite);
    WhitePieces pieces;
    drawScene(scene, WindowProjection{settings}, pieces, picmain);
}

void DrawRelativistic(const SceneModel& scene, const SimulationSettings& settings,
                      LineSink& picmain, const PieceColours& colours)
{
    ColouredPieces pieces(colours);
    drawScene(scene, WindowProjection{settings}, pieces, picmain);
}

void DrawRelativistic(const SceneModel& scene, const SimulationSettings& settings,
                      const Camera& camera, LineSink& picmain)
{
    picmain.setForeColor(kWhite);
    WhitePieces pieces;
    drawSceneThrough(scene, settings, camera, pieces, picmain);
}

void DrawRelativistic(const SceneModel& scene, const SimulationSettings& settings,
                      const Camera& camera, LineSink& picmain, const PieceColours& colours)
{
    ColouredPieces pieces(colours);
    drawSceneThrough(scene, settings, camera, pieces, picmain);
}
