/*
 * Checks the camera from two sides: where it places a single direction in the picture, and which
 * lines the relativistic, classical and whole-frame drawing produce when they are handed it. The
 * drawing tests build a small scene, draw it into a RecordingArea and compare the recorded lines
 * with pixels worked out by hand or with another drawing of the same scene. The expected numbers
 * rest on one rule: after turning the view, a direction lands at the picture's centre plus width /
 * 6 times zoom times x / z and y / z, with +z ahead and y growing downwards. The last tests cover
 * the range of a view, the way back from a pixel to a direction, and the angles and Doppler factor
 * found there.
 */
#include "render/camera.h"

#include "light/probe.h"
#include "render/classical.h"
#include "render/frametick.h"
#include "render/lineclip.h"
#include "render/lineoutput.h"
#include "render/piececolours.h"
#include "render/projection.h"
#include "render/relativistic.h"
#include "recordingarea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

// An empty `drawn` says that the view does not see the point: the geometry must then give no place
// and the drawing no line.
struct SeenCase {
    const char* name;
    double beta;
    Vec3 point;
    CameraView view;
    double width, height;
    std::optional<PicturePoint> drawn;
};

// The camera's geometry alone, and the same point drawn as a segment of one
// sample through the relativistic image, agree on every row.
TEST(Camera, DrawsASampleWhereTheTurnedViewSeesIt)
{
    // At 600 pixels and zoom 1 the scale is 100 pixels per unit of x / z. At 0.5 the point (100,
    // 0, 0) is seen along (100 * sqrt(0.75), 0, 0.5 * 100) = (86.6, 0, 50), 60 degrees to the
    // right, so it falls at 300 + 100 * 1.732 = 473.2, and a yaw of 60 brings it to the centre. In
    // the last row z becomes -100 + 0.5 * 100.5 = -49.75, still behind; turning round flips the
    // signs of x and z, which gives 300 - 100 * 8.66 / 49.75 = 282.6.
    const SeenCase cases[] = {
        {"60 degrees right, straight view", 0.5, {100, 0, 0}, {}, 600, 360,
         PicturePoint{473.2050808, 180}},
        {"turned 60 degrees right, at the centre", 0.5, {100, 0, 0}, {60, 0, 1}, 600, 360,
         PicturePoint{300, 180}},
        {"raised 60 degrees, at the centre", 0.5, {0, -100, 0}, {0, 60, 1}, 600, 360,
         PicturePoint{300, 180}},
        {"zoom 2 doubles the distance from the centre", 0.5, {100, 0, 0}, {0, 0, 2}, 600, 360,
         PicturePoint{646.4101615, 180}},
        {"a wider picture scales with its width", 0.5, {100, 0, 0}, {}, 1200, 720,
         PicturePoint{946.4101615, 360}},
        {"turned left, ahead lies to the right", 0.0, {0, 10, 100}, {-45, 0, 1}, 600, 360,
         PicturePoint{400, 180 + 100 * 0.1 * std::sqrt(2.0)}},
        {"turned round, ahead is behind the camera", 0.5, {0, 10, 100}, {180, 0, 1}, 600, 360,
         std::nullopt},
        {"on the camera's plane", 0.0, {0, 10, 100}, {90, 0, 1}, 600, 360, std::nullopt},
        {"seen behind at 0.5, ahead when turned round", 0.5, {10, 0, -100}, {180, 0, 1}, 600, 360,
         PicturePoint{300 + 100 * (-10 * std::sqrt(0.75)) / -(-100 + 0.5 * std::sqrt(10100.0)),
                      180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Camera camera(c.view, c.width, c.height);
        const Vec3 v = SeenAlongOf(c.point, kFlightDirection, speed(c.beta));
        const std::optional<PicturePoint> seen = camera.pictureOfDirection(v);
        auto scene = std::make_unique<SceneModel>();
        // The same point twice gives a line of no length, whose first end is the image of the
        // point.
        addSegment(*scene, {c.point, c.point});
        RecordingArea area;
        DrawRelativistic(*scene, speed(c.beta), camera, area);
        const auto lines = area.lines();
        // Checked before either value is read: past this line both are present or both are empty,
        // so the dereferences below hold.
        ASSERT_EQ(seen.has_value(), c.drawn.has_value());
        if (!c.drawn) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        EXPECT_NEAR(seen->x, c.drawn->x, 1e-6);
        EXPECT_NEAR(seen->y, c.drawn->y, 1e-6);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0].x1, c.drawn->x, 1e-3);
        EXPECT_NEAR(lines[0].y1, c.drawn->y, 1e-3);
    }
}

// Segments of every kind the window meets: in front, reaching behind (rays),
// beyond 32000, seen behind at high speed.
std::unique_ptr<SceneModel> assortedScene()
{
    auto scene = std::make_unique<SceneModel>();
    addSegment(*scene, {{10, 0, 10}, {20, 5, 40}, {30, 10, 70}});
    addSegment(*scene, {{-40, 30, 50}, {-40, 30, 0}, {-40, 30, -50}});
    // The first sample's classical image lies 100 * 10 / 0.01 = 100000 pixels from the window's
    // centre, far past the limit of 32000.
    addSegment(*scene, {{10, 0, 0.01}, {10, 0, 20}});
    addSegment(*scene, {{5, -5, -100}, {5, -5, -10}, {5, 5, 5}});
    addSegment(*scene, {{-200, -100, 300}, {200, -100, 300}});
    return scene;
}

// The comparison is exact, event by event: the frame drawn through Camera::Window() must repeat
// the plain one in the order of its clears, colours, lines and refreshes and in every coordinate.
// A tolerance would hide a difference in rounding between the two routes.
TEST(Camera, TheWindowsViewDrawsTheWindowsFrameLineForLine)
{
    const auto scene = assortedScene();
    PieceColours colours;
    // For c from -1 to 1 the red runs from 0 to 200. The conversion to 8 bits is undefined for
    // values that do not fit, so the factors have to keep it within 0 to 255.
    colours.assign([](double c) { return Rgb{static_cast<std::uint8_t>(100 + 100 * c), 0, 0}; });
    for (const double beta : {0.05, 0.5, 0.95}) {
        for (std::int16_t mode = 0; mode <= 2; ++mode) {
            // The casts give both elements one type; from a bare nullptr and a pointer to a
            // non-const object the braced list could not deduce its element type. The null pointer
            // stands for the uncoloured frame.
            for (const PieceColours* withColours : {static_cast<const PieceColours*>(nullptr),
                                                    static_cast<const PieceColours*>(&colours)}) {
                SCOPED_TRACE(testing::Message() << "beta " << beta << " mode " << mode);
                SimulationSettings settings = speed(beta);
                settings.DisplayMode = static_cast<DisplayMode>(mode);
                RecordingArea window, throughCamera;
                DrawFrame(*scene, settings, window, withColours);
                DrawFrame(*scene, settings, Camera::Window(), throughCamera, withColours);
                // Ends the test on unequal counts, because the loop indexes both lists with the
                // same k.
                ASSERT_EQ(throughCamera.events.size(), window.events.size());
                for (std::size_t k = 0; k < window.events.size(); ++k) {
                    const DrawEvent& a = window.events[k];
                    const DrawEvent& b = throughCamera.events[k];
                    EXPECT_EQ(a.kind, b.kind);
                    EXPECT_EQ(a.color, b.color);
                    EXPECT_EQ(a.x1, b.x1);
                    EXPECT_EQ(a.y1, b.y1);
                    EXPECT_EQ(a.x2, b.x2);
                    EXPECT_EQ(a.y2, b.y2);
                }
            }
        }
    }
}

// A camera of twice the window's width does not take the window's path, yet
// straight ahead it must draw the window's lines at twice the size: the
// turned projection computes what the window's does.
TEST(Camera, StraightAheadTheTurnedProjectionIsTheWindowsAtAnyWidth)
{
    // Every sample is in front and its image falls inside the window, so no cut at an edge takes
    // part; a margin counted in pixels would not double with the picture. Classically (10, 0, 10)
    // is at 300 + 100 = 400 in the window and at 600 + 200 = 800 in the doubled picture.
    auto scene = std::make_unique<SceneModel>();
    addSegment(*scene, {{10, 0, 10}, {20, 5, 40}, {30, 10, 70}, {40, 20, 100}});
    addSegment(*scene, {{-40, 30, 150}, {-40, 30, 100}, {-40, 30, 60}, {-40, 30, 40}});
    addSegment(*scene, {{-80, -40, 300}, {80, -40, 300}});
    const Camera doubled({}, 1200, 720);
    for (const double beta : {0.05, 0.5, 0.8}) {
        SCOPED_TRACE(beta);
        RecordingArea window, turned;
        // Both areas receive the relativistic lines first and the classical ones after them. Line
        // k is therefore the same piece in both lists, and the order must stay the same if a call
        // is added.
        DrawRelativistic(*scene, speed(beta), window);
        DrawClassical(*scene, window);
        DrawRelativistic(*scene, speed(beta), doubled, turned);
        DrawClassical(*scene, doubled, turned);
        const auto a = window.lines();
        const auto b = turned.lines();
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k].color, b[k].color);
            EXPECT_NEAR(2 * a[k].x1, b[k].x1, 1e-3);
            EXPECT_NEAR(2 * a[k].y1, b[k].y1, 1e-3);
            EXPECT_NEAR(2 * a[k].x2, b[k].x2, 1e-3);
            EXPECT_NEAR(2 * a[k].y2, b[k].y2, 1e-3);
        }
    }
}

// The expected line keeps the order of the samples: a segment that starts behind the camera has
// its cut end first, as in the row that goes the other way round.
struct ClipCase {
    const char* name;
    std::vector<Vec3> samples;
    CameraView view;
    std::optional<ClippedLine> drawn;
};

// The scale here is 1200 / 6 = 200 pixels about a centre of (600, 360), and the cut edges are at
// -4, 1204 and 724. In the row seen when turned round, the samples become (-10, 0, 10) and (-5, 5,
// 1), with images (400, 360) and (-400, 1360). The line reaches y = 724 after 364 / 1000 of its
// length, where x = 400 - 0.364 * 800 = 108.8.
TEST(Camera, ClassicalSegmentsAreCutAtTheCamerasPlaneAndThePicturesEdges)
{
    // 1200 x 720, so that the window's path is not taken; the picture is cut
    // 4 pixels beyond its edges.
    const ClipCase cases[] = {
        {"in front", {{10, 0, 10}, {10, 0, 30}}, {}, ClippedLine{800, 360, 666.6666667, 360}},
        {"reaching behind: a ray to the edge", {{10, 0, 10}, {10, 0, -10}}, {},
         ClippedLine{800, 360, 1204, 360}},
        {"the same, the other way round", {{10, 0, -10}, {10, 0, 10}}, {},
         ClippedLine{1204, 360, 800, 360}},
        {"both behind", {{10, 0, -10}, {5, 5, -1}}, {}, std::nullopt},
        {"behind, seen when turned round", {{10, 0, -10}, {5, 5, -1}}, {180, 0, 1},
         ClippedLine{400, 360, 108.8, 724}},
        {"through the viewer", {{10, 0, 10}, {-20, 0, -20}}, {}, std::nullopt},
        {"wholly beside the picture", {{-100, 0, 10}, {-100, 5, 20}}, {}, std::nullopt},
        {"crossing the whole picture", {{-1000, 0, 10}, {1000, 0, 10}}, {},
         ClippedLine{-4, 360, 1204, 360}},
    };
    // The line through the viewer has a single point, (800, 360), as the image of its whole front
    // part, so the camera draws nothing for it. The window's own classical image differs here: it
    // draws such a line to the centre.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = std::make_unique<SceneModel>();
        addSegment(*scene, c.samples);
        RecordingArea area;
        DrawClassical(*scene, Camera(c.view, 1200, 720), area);
        // The colour is set once even when no line follows, so this check comes before the rows
        // without a line are left.
        EXPECT_EQ(area.colors(), std::vector<Rgb>{kYellow});
        const auto lines = area.lines();
        if (!c.drawn) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0].x1, c.drawn->x1, 1e-3);
        EXPECT_NEAR(lines[0].y1, c.drawn->y1, 1e-3);
        EXPECT_NEAR(lines[0].x2, c.drawn->x2, 1e-3);
        EXPECT_NEAR(lines[0].y2, c.drawn->y2, 1e-3);
    }
}

// Seen behind at 0.5 ((10, 0, -10) is beyond the cone of what is seen), in
// front of a camera turned round: the piece between needs both.
TEST(Camera, APieceIsDrawnOnlyWhenBothItsSamplesAreInFrontOfTheCamera)
{
    auto scene = std::make_unique<SceneModel>();
    addSegment(*scene, {{10, 0, 100}, {10, 0, 10}, {10, 0, -10}, {10, 0, -100}});
    // At 0.5 the four samples are seen with z = 150.2, 17.1, -2.9 and -49.8. Looking ahead only
    // the first two are in front, turned round only the last two, and each pair makes one piece.
    // Turned right, the depth is x, which is 10 * sqrt(0.75) = 8.66 for all four, so the three
    // pieces all appear.
    const struct {
        const char* name;
        CameraView view;
        std::size_t pieces;
    } cases[] = {
        {"ahead: the first piece", {0, 0, 1}, 1},
        {"turned round: the last piece", {180, 0, 1}, 1},
        {"turned right: every piece", {90, 0, 1}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingArea area;
        DrawRelativistic(*scene, speed(0.5), Camera(c.view, 800, 480), area);
        EXPECT_EQ(area.lines().size(), c.pieces);
    }
}

// Every view round the sphere, a scene of segments near the viewer, behind
// it, passing through it and very far: nothing that is not a finite number
// reaches the picture, nothing far outside it, and the coloured image has
// the white image's lines.
TEST(Camera, EveryViewDrawsFiniteLinesWithinThePicture)
{
    auto scene = assortedScene();
    // The added segments strain the arithmetic: a sample a billionth of a unit from the viewer, a
    // line passing straight through it, ends 1e12 away whose squares reach 1e24, and a very short
    // piece almost exactly on the axis of flight.
    addSegment(*scene, {{1e-9, 1e-9, 1e-9}, {1, 1, 1}, {2, -1, 0.5}});
    addSegment(*scene, {{-10, 0, -10}, {10, 0, 10}});
    addSegment(*scene, {{1e12, 1, 1e12}, {-1e12, 1, -1e12}});
    addSegment(*scene, {{1e-3, 0, 100}, {-1e-3, 0, 100}});
    PieceColours colours;
    colours.assign([](double c) { return Rgb{static_cast<std::uint8_t>(128 + 100 * c), 0, 0}; });
    // Covers 17 yaws by 7 pitches. Both steps are exact in binary, so the sums reach 180 and 90
    // exactly and the <= takes in the last views, with straight up and straight down among them.
    for (double yaw = -180; yaw <= 180; yaw += 22.5) {
        for (double pitch = -90; pitch <= 90; pitch += 30) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << " pitch " << pitch);
            const Camera camera({yaw, pitch, 3}, 640, 384);
            RecordingArea white, coloured;
            // The relativistic lines must go into `white` before the classical ones, since the
            // comparison with `coloured` below relies on them being at the front.
            DrawRelativistic(*scene, speed(0.9), camera, white);
            DrawClassical(*scene, camera, white);
            DrawRelativistic(*scene, speed(0.9), camera, coloured, colours);
            ASSERT_TRUE(white.allFinite());
            ASSERT_TRUE(coloured.allFinite());
            // The limit is 32000 pixels plus half the picture, 640 / 2 = 320 across and 384 / 2 =
            // 192 down, because coordinates count from the corner and not from the centre.
            for (const DrawnLine& l : white.lines()) {
                for (const float v : {l.x1, l.x2})
                    EXPECT_TRUE(v >= -32000 - 320 && v <= 32000 + 320) << v;
                for (const float v : {l.y1, l.y2})
                    EXPECT_TRUE(v >= -32000 - 192 && v <= 32000 + 192) << v;
            }
            const auto w = white.lines();
            const auto c = coloured.lines();
            // `white` also holds the classical lines and may be longer, so only the first c.size()
            // lines are paired. The assertion keeps w[k] within its list.
            ASSERT_LE(c.size(), w.size());
            for (std::size_t k = 0; k < c.size(); ++k) {
                EXPECT_EQ(c[k].x1, w[k].x1);
                EXPECT_EQ(c[k].y2, w[k].y2);
            }
        }
    }
}

TEST(Camera, KeepsItsViewWithinRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Yaw wraps into the range above -180 up to and including 180, so 190 becomes -170, -725
    // becomes -5 after two turns, and -180 becomes 180. Pitch and zoom do not wrap but stop at -90
    // to 90 and 1 to 8. An infinite pitch or zoom stops at its limit too, while an infinite yaw
    // has no remainder to keep and becomes 0. NaN falls back to the straight view.
    const struct {
        const char* name;
        CameraView given, kept;
    } cases[] = {
        {"in range", {30, -20, 2.5}, {30, -20, 2.5}},
        {"yaw past half a turn", {190, 0, 1}, {-170, 0, 1}},
        {"yaw of minus half a turn", {-180, 0, 1}, {180, 0, 1}},
        {"yaw of several turns", {-725, 0, 1}, {-5, 0, 1}},
        {"pitch beyond straight up and down", {0, 95, 1}, {0, 90, 1}},
        {"pitch below straight down", {0, -120, 1}, {0, -90, 1}},
        {"zoom below 1 and above 8", {0, 0, 0.2}, {0, 0, 1}},
        {"zoom above 8", {0, 0, 80}, {0, 0, 8}},
        {"not numbers", {nan, nan, nan}, {0, 0, 1}},
        {"infinite", {inf, -inf, inf}, {0, -90, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CameraView kept = NormalisedView(c.given);
        // EXPECT_DOUBLE_EQ fails on NaN, so one that came through the normalising would show up
        // here; a plain clamp lets NaN pass because its comparisons are false.
        EXPECT_DOUBLE_EQ(kept.yawDeg, c.kept.yawDeg);
        EXPECT_DOUBLE_EQ(kept.pitchDeg, c.kept.pitchDeg);
        EXPECT_DOUBLE_EQ(kept.zoom, c.kept.zoom);
    }
}

TEST(Camera, ThePixelUnderTheCursorIsTheDirectionDrawnThere)
{
    // The pixels are the centre, a corner and a point on the right edge. At zoom 1 the corner is
    // (-500, -300) from the centre with a scale of 1000 / 6, which is the direction (-3, -1.8, 1)
    // before the view is turned. At zoom 3 it narrows to (-1, -0.6, 1).
    for (const CameraView view : {CameraView{}, CameraView{60, 0, 1}, CameraView{-135, 40, 3}}) {
        const Camera camera(view, 1000, 600);
        for (const PicturePoint pixel : {PicturePoint{500, 300}, PicturePoint{0, 0},
                                         PicturePoint{1000, 450}}) {
            const Vec3 v = camera.directionAt(pixel.x, pixel.y);
            // The direction comes back with length 1, for a pixel at the corner as well as at the
            // centre.
            EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0, 1e-12);
            const auto back = camera.pictureOfDirection(v);
            ASSERT_TRUE(back.has_value());
            EXPECT_NEAR(back->x, pixel.x, 1e-9);
            EXPECT_NEAR(back->y, pixel.y, 1e-9);
        }
    }
}

TEST(Camera, TheProbeOfAPixelGivesBothAnglesAndTheDopplerFactor)
{
    // Both angles are measured from the direction of flight. The rows follow cos theta = (cos
    // thetaSeen - beta) / (1 - beta * cos thetaSeen) and doppler = sqrt(1 - beta^2) / (1 - beta *
    // cos thetaSeen). Seen at 60 degrees at 0.5, this gives cos theta = 0, so 90 degrees, and
    // 0.8660 / 0.75 = 1.1547; straight behind at 0.8 it gives 0.6 / 1.8 = 1 / 3.
    const struct {
        const char* name;
        CameraView view;
        double x, y, beta;
        double thetaSeen, theta, doppler;
    } cases[] = {
        {"straight ahead", {}, 300, 180, 0.5, 0, 0, 1.7320508},
        {"seen 60 degrees right comes from straight across", {}, 473.2050808, 180, 0.5, 60, 90,
         1.1547005},
        {"the same at the centre of a view turned 60 degrees", {60, 0, 1}, 300, 180, 0.5, 60, 90,
         1.1547005},
        {"straight behind", {180, 0, 1}, 300, 180, 0.8, 180, 180, 1.0 / 3.0},
        {"seen 18.19 degrees up, from straight across at 0.95", {0, 18.1949, 1}, 300, 180, 0.95,
         18.1949, 90, 3.2025630},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewProbe probe = ProbeView(Camera(c.view, 600, 360), speed(c.beta), c.x, c.y);
        EXPECT_NEAR(probe.thetaSeenDeg, c.thetaSeen, 1e-4);
        EXPECT_NEAR(probe.thetaDeg, c.theta, 1e-3);
        EXPECT_NEAR(probe.doppler, c.doppler, 1e-5);
        // Travelling along +x with the view turned a quarter more, the same.
        CameraView turned = c.view;
        // Turning the view and the flight by the same quarter leaves the angle between them
        // unchanged. The row that looks straight behind reaches a yaw of 270 this way, which must
        // act like -90.
        turned.yawDeg += 90.0;
        const ViewProbe side =
            ProbeView(Camera(turned, 600, 360), speed(c.beta), c.x, c.y, {1.0, 0.0, 0.0});
        EXPECT_NEAR(side.thetaSeenDeg, c.thetaSeen, 1e-4);
        EXPECT_NEAR(side.thetaDeg, c.theta, 1e-3);
        EXPECT_NEAR(side.doppler, c.doppler, 1e-5);
    }
}

} // namespace
