/*
 * Draws small scenes with DrawRelativistic into a RecordingArea and compares the recorded lines
 * and colour changes with worked numbers or with the images of single samples. The fixture holds
 * the scene and the area; a test fills the scene with addSegment, then calls draw for the white
 * image or passes a PieceColours table for the coloured one. Both objects keep what they were
 * given, so a test that runs through several cases replaces the scene and clears the events
 * between them. Where the step of a colour matters, the test reads its number back out of the
 * line's colour.
 */
#include "render/relativistic.h"

#include "render/lineoutput.h"
#include "render/piececolours.h"
#include "recordingarea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class DrawRelativisticTest : public ::testing::Test {
protected:
    // Returns all lines recorded since the area was last cleared, not just those of this call.
    std::vector<DrawnLine> draw(double beta)
    {
        DrawRelativistic(*scene, speed(beta), area);
        EXPECT_TRUE(area.allFinite());
        return area.lines();
    }

    // The image of one sample alone, as a line of length zero.
    static DrawnLine imageOf(const Vec3& sample, double beta)
    {
        // The scene and the picture are local, so a test can ask for images while it compares its
        // own lines without disturbing the fixture.
        auto alone = std::make_unique<SceneModel>();
        addSegment(*alone, {sample, sample});
        RecordingArea picture;
        DrawRelativistic(*alone, speed(beta), picture);
        const auto lines = picture.lines();
        EXPECT_EQ(lines.size(), 1u);
        // EXPECT_EQ does not leave the function, and ASSERT_EQ cannot be used in one that returns
        // a value, so an unseen sample yields a zero line here instead of a read from an empty
        // vector.
        return lines.empty() ? DrawnLine{} : lines[0];
    }

    std::unique_ptr<SceneModel> scene = std::make_unique<SceneModel>();
    RecordingArea area;
};

struct SampleCase {
    const char* name;
    double beta;
    Vec3 sample;
    // When false, drawnX and drawnY are not read.
    bool seen;
    double drawnX, drawnY; // in the picture's own coordinates
};

TEST_F(DrawRelativisticTest, ProjectsASampleWithTheAberrationOfLight)
{
    // With R the sample's distance and den = R * beta + z, the offset from the centre is 100 * x *
    // sqrt(1 - beta * beta) / den, and likewise for y. For (3, 4, 12) at 0.6, R is 13 and den
    // 19.8, so x gives 100 * 3 * 0.8 / 19.8 = 12.12, drawn at 312.12. For (10, 0, -10), den is
    // 1.31 at 0.8 but -2.93 at 0.5, and a sample with a negative den is not seen.
    const SampleCase cases[] = {
        {"in front", 0.6, {3, 4, 12}, true, 312.1212121, 196.1616162},
        {"beside the viewer", 0.6, {30, 40, 0}, true, 380.0, 286.6666667},
        {"behind, still seen at 0.8", 0.8, {10, 0, -10}, true, 756.7223250, 180.0},
        {"behind, not seen at 0.5", 0.5, {10, 0, -10}, false, 0, 0},
    };
    for (const auto& c : cases) {
        scene = std::make_unique<SceneModel>();
        area.events.clear();
        addSegment(*scene, {c.sample, c.sample});
        const auto lines = draw(c.beta);
        if (!c.seen) {
            EXPECT_TRUE(lines.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].color, kWhite) << c.name;
        EXPECT_NEAR(lines[0].x1, c.drawnX, 1e-3) << c.name;
        EXPECT_NEAR(lines[0].y1, c.drawnY, 1e-3) << c.name;
        EXPECT_NEAR(lines[0].x2, c.drawnX, 1e-3) << c.name;
        EXPECT_NEAR(lines[0].y2, c.drawnY, 1e-3) << c.name;
    }
}

TEST_F(DrawRelativisticTest, OneDivisionGivesTheChordBetweenTheEndpointImages)
{
    // These are two samples of the table above, so their images are already known and the line
    // must run straight from one to the other.
    addSegment(*scene, {{3, 4, 12}, {30, 40, 0}});
    const auto lines = draw(0.6);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].x1, 312.1212121, 1e-4);
    EXPECT_NEAR(lines[0].y1, 196.1616162, 1e-4);
    EXPECT_NEAR(lines[0].x2, 380.0, 1e-4);
    EXPECT_NEAR(lines[0].y2, 286.6666667, 1e-4);
}

struct PolylineCase {
    const char* name;
    std::vector<Vec3> samples;
    // In the order of drawing. An unseen sample removes both pieces that touch it, so losing
    // sample 2 of five leaves pieces 0 and 3.
    std::vector<int> drawnPieces; // piece j joins samples j and j + 1
};

TEST_F(DrawRelativisticTest, JoinsNeighbouringSamplesThatAreBothSeen)
{
    // At 0.5, (10, 0, -10) is behind the cone of what is seen.
    const Vec3 behind{10, 0, -10};
    const PolylineCase cases[] = {
        {"seen whole", {{10, 0, 10}, {10, 0, 20}, {10, 0, 30}, {10, 0, 40}}, {0, 1, 2}},
        {"one sample unseen in the middle",
         {{10, 0, 10}, {10, 0, 20}, behind, {10, 0, 30}, {10, 0, 40}},
         {0, 3}},
        {"first sample unseen", {behind, {10, 0, 20}, {10, 0, 30}}, {1}},
        {"last sample unseen", {{10, 0, 20}, {10, 0, 30}, behind}, {0}},
        {"every other sample unseen", {{10, 0, 20}, behind, {10, 0, 30}, behind}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addSegment(*scene, c.samples);
        const auto lines = draw(0.5);
        ASSERT_EQ(lines.size(), c.drawnPieces.size());
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const auto j = static_cast<std::size_t>(c.drawnPieces[k]);
            const DrawnLine from = imageOf(c.samples[j], 0.5);
            const DrawnLine to = imageOf(c.samples[j + 1], 0.5);
            // The comparison is exact: a sample's image must not depend on its neighbours or on
            // its place in the segment.
            EXPECT_EQ(lines[k].x1, from.x1) << "piece " << j;
            EXPECT_EQ(lines[k].y1, from.y1) << "piece " << j;
            EXPECT_EQ(lines[k].x2, to.x1) << "piece " << j;
            EXPECT_EQ(lines[k].y2, to.y1) << "piece " << j;
        }
        scene = std::make_unique<SceneModel>();
        area.events.clear();
    }
}

// A table whose every step has a colour of its own, so that a line's colour
// names the step it was looked up at.
std::unique_ptr<PieceColours> numberedSteps()
{
    auto colours = std::make_unique<PieceColours>();
    colours->assign([](double cosTheta) {
        // The cosine in the middle of step k is (2k + 1) / kSteps - 1, which this turns back into
        // k; rounding absorbs small errors of the division. The number is split over two bytes, so
        // step 300 would become red 44 and green 1.
        const auto k = std::lround((cosTheta + 1.0) * PieceColours::kSteps / 2 - 0.5);
        return Rgb{static_cast<std::uint8_t>(k & 0xff), static_cast<std::uint8_t>(k >> 8), 7};
    });
    return colours;
}

// Undoes the packing of numberedSteps: red 44 and green 1 give 44 + 256 = 300.
int stepOf(Rgb c) { return c.r | (c.g << 8); }

// The step of cos θ at the piece's middle, θ measured in the scene frame.
int stepOfMiddle(const Vec3& a, const Vec3& b)
{
    // The middle is taken between the samples in space, not between their images. It must not be
    // the origin, where the cosine is 0 / 0 and its conversion to int is undefined.
    const double x = (a.x + b.x) / 2, y = (a.y + b.y) / 2, z = (a.z + b.z) / 2;
    // For (10, 0, 10) and (10, 0, 0) the middle is (10, 0, 5) with cosine 0.447, so the step is
    // 0.7236 * kSteps, cut down to a whole number.
    return static_cast<int>((z / std::sqrt(x * x + y * y + z * z) + 1) * PieceColours::kSteps / 2);
}

struct ColouredCase {
    const char* name;
    double beta;
    std::vector<Vec3> samples;
    std::vector<int> drawnPieces;
};

TEST_F(DrawRelativisticTest, ColoursEachPieceByTheDirectionOfItsMiddle)
{
    const auto colours = numberedSteps();
    const ColouredCase cases[] = {
        {"ahead, beside and behind", 0.8, {{10, 0, 10}, {10, 0, 0}, {10, 0, -10}}, {0, 1}},
        {"a long segment shows its gradient", 0.5,
         {{-50, 5, 1}, {-20, 5, 100}, {10, 5, 200}, {40, 5, 300}, {70, 5, 400}},
         {0, 1, 2, 3}},
        // A line left out must not shift the colours of those after it.
        {"unseen pieces keep the colours in step", 0.5,
         {{10, 0, 10}, {10, 0, -10}, {10, 0, 10}, {20, 0, 10}, {20, 0, 300}},
         {2, 3}},
        {"gaps before, between and after the lines", 0.5,
         {{10, 0, 10}, {10, 0, -10}, {10, 0, 20}, {20, 0, 30}, {10, 0, -10}, {30, 0, 40},
          {30, 0, 80}, {10, 0, -10}},
         {2, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene = std::make_unique<SceneModel>();
        addSegment(*scene, c.samples);
        // The white image of the same scene is the reference for the geometry, since a colour
        // table may change colours but not lines.
        RecordingArea white;
        DrawRelativistic(*scene, speed(c.beta), white);
        area.events.clear();
        DrawRelativistic(*scene, speed(c.beta), area, *colours);
        EXPECT_TRUE(area.allFinite());
        const auto lines = area.lines();
        const auto whiteLines = white.lines();
        ASSERT_EQ(lines.size(), c.drawnPieces.size());
        ASSERT_EQ(whiteLines.size(), lines.size());
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const auto j = static_cast<std::size_t>(c.drawnPieces[k]);
            EXPECT_EQ(stepOf(lines[k].color), stepOfMiddle(c.samples[j], c.samples[j + 1]))
                << "piece " << j;
            // The same lines as the white image.
            EXPECT_EQ(lines[k].x1, whiteLines[k].x1);
            EXPECT_EQ(lines[k].y1, whiteLines[k].y1);
            EXPECT_EQ(lines[k].x2, whiteLines[k].x2);
            EXPECT_EQ(lines[k].y2, whiteLines[k].y2);
        }
    }
}

TEST_F(DrawRelativisticTest, ColouredLinesSetTheirColourOncePerRun)
{
    auto colours = std::make_unique<PieceColours>();
    // With one colour for all directions each segment is a single run. The expected list still
    // holds yellow twice, because the second segment sets its colour again although it has not
    // changed.
    colours->assign([](double) { return kYellow; });
    addSegment(*scene, {{10, 0, 10}, {10, 0, 20}, {10, 0, 30}, {10, 0, 40}});
    addSegment(*scene, {{10, 0, 50}, {10, 0, 60}});
    DrawRelativistic(*scene, speed(0.5), area, *colours);
    EXPECT_EQ(area.colors(), (std::vector<Rgb>{kYellow, kYellow}));
    EXPECT_EQ(area.lines().size(), 4u);
}

// (10, 0, -10) and (-10, 0, 10) are both seen at 0.8; halfway between them is
// the viewer, which has no direction.
TEST_F(DrawRelativisticTest, APieceWhoseMiddleIsTheViewerTakesTheFirstStep)
{
    // stepOfMiddle cannot give the expected value here, as the middle is (0, 0, 0), so the step is
    // written out as 0.
    const auto colours = numberedSteps();
    addSegment(*scene, {{10, 0, -10}, {-10, 0, 10}});
    DrawRelativistic(*scene, speed(0.8), area, *colours);
    const auto lines = area.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(stepOf(lines[0].color), 0);
}

TEST_F(DrawRelativisticTest, AnEmptySceneSetsTheColourAndDrawsNothing)
{
    draw(0.5);
    // Counting all events, not just colours, also rules out a stray line.
    ASSERT_EQ(area.events.size(), 1u);
    EXPECT_EQ(area.colors(), std::vector<Rgb>{kWhite});
}

TEST_F(DrawRelativisticTest, SetsWhiteOnceAndDrawsTheSegmentsInOrder)
{
    // Segments of length zero at different places show the order by their x alone. Unlike the
    // coloured form, the white one sets its colour once for the whole scene.
    addSegment(*scene, {{3, 4, 12}, {3, 4, 12}});
    addSegment(*scene, {{30, 40, 0}, {30, 40, 0}});
    const auto lines = draw(0.6);
    EXPECT_EQ(area.colors(), std::vector<Rgb>{kWhite});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].x1, 312.1212121, 1e-4);
    EXPECT_NEAR(lines[1].x1, 380.0, 1e-4);
}

// Just outside the cone, (±10, 0, -5.75) is seen about 49,000 pixels from the centre.
TEST_F(DrawRelativisticTest, LinesBeyond32000RightAreDroppedAndFarLeftAreDrawn)
{
    // Both pieces of this segment end at the far right sample, so both are dropped. The mirrored
    // segment below reaches equally far left, where there is no limit.
    addSegment(*scene, {{10, 0, 10}, {10, 0, -5.75}, {10, 0, 20}});
    addSegment(*scene, {{-10, 0, 10}, {-10, 0, -5.75}});
    const auto lines = draw(0.5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].x1, imageOf({-10, 0, 10}, 0.5).x1, 1e-4);
    EXPECT_LT(lines[0].x2, kPictureCentreX - 40000);
    EXPECT_GT(lines[0].x2, kPictureCentreX - 60000);
}

// With x < 0 the unguarded image of a sample on the cone is (-inf, NaN),
// which no limit of the line output would catch.
TEST_F(DrawRelativisticTest, ASampleOnTheConeOfZeroDenominatorIsNotSeen)
{
    const double beta = 0.6;
    const Vec3 onCone{-4, 0, -3};
    // The product must round to exactly 3. A tiny remainder would make den nonzero, and the test
    // would no longer reach the division by zero.
    ASSERT_EQ(std::sqrt(4.0 * 4.0 + 3.0 * 3.0) * beta + onCone.z, 0.0);
    // Four samples make three pieces, and the last two touch the sample on the cone, so the first
    // piece alone remains.
    addSegment(*scene, {{-4, 0, 10}, {-4, 0, 5}, onCone, {-4, 0, 20}});
    const auto lines = draw(beta);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].x1, imageOf({-4, 0, 10}, beta).x1, 1e-6);
    EXPECT_NEAR(lines[0].x2, imageOf({-4, 0, 5}, beta).x1, 1e-6);
}

} // namespace
