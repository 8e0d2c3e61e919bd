#include "render/relativistic.h"

#include "render/camera.h"
#include "render/lineoutput.h"
#include "render/piececolours.h"
#include "render/projection.h"
#include "shared/interfaces.h"
#include "shared/picturesize.h"
#include "shared/sharedstate.h"
#include "shared/vectorclones.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// Scratch for one segment, reused by every segment of a frame.
struct SegmentImage {
    // Each sample's place in the picture's floats, a coordinate an array.
    alignas(64) std::array<float, SceneModel::kMaxSamples> px;
    alignas(64) std::array<float, SceneModel::kMaxSamples> py;
    // A sample is plain when its lines need nothing but the shift and the
    // rounding to floats. When every sample is, the segment's lines are laid
    // out as they stand; otherwise plain says it of each sample.
    bool allPlain;
    std::array<PictureLine, SceneModel::kMaxDivisions> lines;
    alignas(64) std::array<std::int32_t, SceneModel::kMaxSamples> plain;
    // The window's tangents, from which a sample that is not plain is placed.
    alignas(64) std::array<double, SceneModel::kMaxSamples> t;
};

inline void layOutLines(int n, SegmentImage& image)
{
    for (int j = 0; j < n; ++j)
        image.lines[j] = {image.px[j], image.py[j], image.px[j + 1], image.py[j + 1]};
}

// What the window's projection makes of a sample: the tangent t of the angle
// it is seen at, and its place from the picture's centre.
struct WindowImage {
    double t, x, y;

    // In front of the traveller at a finite place. On the cone the
    // denominator is zero and t is not a number or infinite; the comparisons
    // are false for NaN.
    bool seen() const { return t > 0.0 && std::abs(x) <= kLargest && std::abs(y) <= kLargest; }
    // Seen, and its lines need nothing but the shift and the rounding.
    bool plain() const { return (t > 0.0) & isPlainCoordinate(x) & isPlainCoordinate(y); }
};

inline WindowImage windowImageOf(double r, double z, const PointDir& direction,
                                 const SimulationSettings& settings)
{
    const double R = std::sqrt(r * r + z * z);
    const SeenDirection seen = SeenDirectionOf(r, z, R, settings);
    const double t = seen.across / seen.along;
    return {t, direction.dx * t, direction.dy * t};
}

// The direction the turned camera sees a sample along, in its axes.
inline Vec3 turnedImageOf(const Vec3& p, double r, const SimulationSettings& settings,
                          const Camera& camera)
{
    const double R = std::sqrt(r * r + p.z * p.z);
    return camera.toCamera(SeenAlongOf(p, R, kFlightDirection, settings));
}

// One pass over a segment's samples: each moved by step along -z and stored
// back (when Moving), projected and placed for the picture, and the lines
// laid out from the samples' floats. The loop has no branch, so that the
// compiler runs several samples at once; the settings and the camera are
// copied so that no store can alias them. The integer step of a tick is
// subtracted as it is, so that a frame on a whole tick is the window's own
// frame to the last bit. The test of each sample is held as wide as a
// double, so that it needs no packing.
template <bool Moving, class Scene>
inline void placeWindowSamples(Scene& scene, int segment, double step,
                               SimulationSettings settings, SegmentImage& image)
{
    const int n = scene.SegmentDivisions[segment];
    assert(n < SceneModel::kMaxSamples);
    auto& points = scene.ScenePoints[segment];
    const auto& radius = scene.PointRadius[segment];
    const auto& direction = scene.PointDirection[segment];
    std::int64_t all = 1;
    for (int j = 0; j <= n; ++j) {
        double z = points[j].z;
        if constexpr (Moving) {
            z -= step;
            points[j].z = z;
        }
        const WindowImage seen = windowImageOf(radius[j], z, direction[j], settings);
        image.t[j] = seen.t;
        all &= static_cast<std::int64_t>(seen.plain());
        image.px[j] = static_cast<float>(seen.x + kPictureCentreX);
        image.py[j] = static_cast<float>(seen.y + kPictureCentreY);
    }
    image.allPlain = all != 0;
    if (image.allPlain) [[likely]] {
        layOutLines(n, image);
        return;
    }
    // Where a sample is not plain its floats are never read.
    for (int j = 0; j <= n; ++j) {
        const double t = image.t[j];
        image.plain[j] = WindowImage{t, direction[j].dx * t, direction[j].dy * t}.plain();
    }
}

template <bool Moving, class Scene>
inline void placeTurnedSamples(Scene& scene, int segment, double step,
                               SimulationSettings settings, Camera camera, SegmentImage& image)
{
    const int n = scene.SegmentDivisions[segment];
    assert(n < SceneModel::kMaxSamples);
    auto& points = scene.ScenePoints[segment];
    const auto& radius = scene.PointRadius[segment];
    const double focal = camera.focal();
    const double cx = camera.centreX();
    const double cy = camera.centreY();
    std::int32_t all = 1;
    for (int j = 0; j <= n; ++j) {
        Vec3 p = points[j];
        if constexpr (Moving) {
            p.z -= step;
            points[j].z = p.z;
        }
        const Vec3 c = turnedImageOf(p, radius[j], settings, camera);
        const double x = (focal * c.x) / c.z;
        const double y = (focal * c.y) / c.z;
        const std::int32_t plain =
            (c.z > 0.0) & (std::abs(x) <= kMaxCoordinate) & (std::abs(y) <= kMaxCoordinate);
        image.plain[j] = plain;
        all &= plain;
        image.px[j] = static_cast<float>(x + cx);
        image.py[j] = static_cast<float>(y + cy);
    }
    image.allPlain = all != 0;
    if (image.allPlain)
        layOutLines(n, image);
}

// Each built for AVX-512 and AVX2 beside the default, chosen at load time.
ORVANE_VECTOR_CLONES
void moveAndPlaceWindow(SceneModel& scene, int segment, double step,
                        const SimulationSettings& settings, SegmentImage& image)
{
    placeWindowSamples<true>(scene, segment, step, settings, image);
}

ORVANE_VECTOR_CLONES
void placeWindow(const SceneModel& scene, int segment, const SimulationSettings& settings,
                 SegmentImage& image)
{
    placeWindowSamples<false>(scene, segment, 0.0, settings, image);
}

ORVANE_VECTOR_CLONES
void moveAndPlaceTurned(SceneModel& scene, int segment, double step,
                        const SimulationSettings& settings, const Camera& camera,
                        SegmentImage& image)
{
    placeTurnedSamples<true>(scene, segment, step, settings, camera, image);
}

ORVANE_VECTOR_CLONES
void placeTurned(const SceneModel& scene, int segment, const SimulationSettings& settings,
                 const Camera& camera, SegmentImage& image)
{
    placeTurnedSamples<false>(scene, segment, 0.0, settings, camera, image);
}

// The window's straight view, exactly as it has always drawn. A piece with a
// sample that is not plain is rare: its samples are projected again.
struct WindowProjection {
    const SimulationSettings& settings;

    void place(const SceneModel& scene, int segment, SegmentImage& image) const
    {
        placeWindow(scene, segment, settings, image);
    }
    void moveAndPlace(SceneModel& scene, int segment, double step, SegmentImage& image) const
    {
        moveAndPlaceWindow(scene, segment, step, settings, image);
    }
    bool placeOutlying(const SceneModel& scene, int segment, int j, PictureLine& line) const
    {
        const WindowImage a = imageOf(scene, segment, j);
        const WindowImage b = imageOf(scene, segment, j + 1);
        return a.seen() && b.seen() && placeSegment(a.x, a.y, b.x, b.y, line);
    }
    WindowImage imageOf(const SceneModel& scene, int segment, int j) const
    {
        return windowImageOf(scene.PointRadius[segment][j], scene.ScenePoints[segment][j].z,
                             scene.PointDirection[segment][j], settings);
    }
};

// A turned camera: a piece is drawn when both its samples are in front, the
// part of it in view when it reaches far beyond the picture.
struct TurnedProjection {
    const SimulationSettings& settings;
    const Camera& camera;

    void place(const SceneModel& scene, int segment, SegmentImage& image) const
    {
        placeTurned(scene, segment, settings, camera, image);
    }
    void moveAndPlace(SceneModel& scene, int segment, double step, SegmentImage& image) const
    {
        moveAndPlaceTurned(scene, segment, step, settings, camera, image);
    }
    bool placeOutlying(const SceneModel& scene, int segment, int j, PictureLine& line) const
    {
        const Vec3 a = turnedImageOf(scene.ScenePoints[segment][j], scene.PointRadius[segment][j],
                                     settings, camera);
        const Vec3 b = turnedImageOf(scene.ScenePoints[segment][j + 1],
                                     scene.PointRadius[segment][j + 1], settings, camera);
        if (!(a.z > 0.0 && b.z > 0.0))
            return false;
        // Seen directions project centrally, so the chord between two samples'
        // images is the image of the straight line between their directions.
        const std::optional<PictureLine> clipped = camera.clipToView(a, b);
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
void drawSegmentImage(const SceneModel& scene, int segment, const SegmentImage& image,
                      const Projection& projection, Pieces& pieces, LineSink& picmain)
{
    const int n = scene.SegmentDivisions[segment];
    assert(n < SceneModel::kMaxSamples);
    auto gaps = pieces.begin(scene, segment);
    if (image.allPlain) {
        if (n > 0)
            pieces.emit(picmain, image.lines.data(), n, gaps);
        return;
    }
    std::array<PictureLine, SceneModel::kMaxDivisions> lines;
    int count = 0;
    for (int j = 0; j < n; ++j) {
        lines[count] = {image.px[j], image.py[j], image.px[j + 1], image.py[j + 1]};
        if (image.plain[j] & image.plain[j + 1]) [[likely]]
            ++count;
        else if (projection.placeOutlying(scene, segment, j, lines[count]))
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
        projection.place(scene, i, image);
        drawSegmentImage(scene, i, image, projection, pieces, picmain);
    }
}

// The same, each segment moved first in the same pass over its samples.
template <class Projection, class Pieces>
void moveAndDrawScene(SceneModel& scene, double step, const Projection& projection,
                      Pieces& pieces, LineSink& picmain)
{
    SegmentImage image;
    const int count = scene.SegmentCount;
    assert(count <= SceneModel::kMaxSegments);
    for (int i = 0; i < count; ++i) {
        projection.moveAndPlace(scene, i, step, image);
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

template <class Pieces>
void moveAndDrawSceneThrough(SceneModel& scene, double step, const SimulationSettings& settings,
                             const Camera& camera, Pieces& pieces, LineSink& picmain)
{
    if (camera.isWindowView())
        moveAndDrawScene(scene, step, WindowProjection{settings}, pieces, picmain);
    else
        moveAndDrawScene(scene, step, TurnedProjection{settings, camera}, pieces, picmain);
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

void MoveAndDrawRelativistic(SceneModel& scene, double step, const SimulationSettings& settings,
                             const Camera& camera, LineSink& picmain,
                             const PieceColours* colours)
{
    if (colours) {
        ColouredPieces pieces(*colours);
        moveAndDrawSceneThrough(scene, step, settings, camera, pieces, picmain);
    } else {
        picmain.setForeColor(kWhite);
        WhitePieces pieces;
        moveAndDrawSceneThrough(scene, step, settings, camera, pieces, picmain);
    }
}
