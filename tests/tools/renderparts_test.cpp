#include "contactsheet.h"
#include "renderoptions.h"

#include "shared/sharedstate.h"
#include "rowname.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {


struct AcceptedCase {
    const char* name;
    std::vector<std::string> args;
    double beta;
    double invGamma;
    int stepDx;
    int mode;
    int direction;
};

// Settings as read from a file: 0.5, 20 and 0 unless an option says otherwise.
class AcceptedOptions : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedOptions, SetWhatTheyNameAndKeepTheRest)
{
    const AcceptedCase& c = GetParam();
    std::vector<std::string> args{"scene.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ParsedOptions parsed = ParseRenderOptions(args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->scenePath, "scene.txt");

    SimulationSettings s;
    s.Beta = 0.5;
    s.StepDx = 20;
    s.DisplayMode = 0;
    ApplyRenderOptions(*parsed.options, s);
    EXPECT_EQ(s.Beta, c.beta); // exactly the dialog's value, position / 20
    EXPECT_NEAR(s.InvGamma, c.invGamma, 1e-9);
    EXPECT_EQ(s.StepDx, c.stepDx);
    EXPECT_EQ(s.DisplayMode, c.mode);
    EXPECT_EQ(parsed.options->direction, c.direction);
}

INSTANTIATE_TEST_SUITE_P(
    RenderOptions, AcceptedOptions,
    ::testing::Values(
        AcceptedCase{"NothingGiven", {}, 0.5, 0.8660254038, 20, 0, 1},
        AcceptedCase{"SlowestBeta", {"--beta", "0.05"}, 1.0 / 20, 0.9987492178, 20, 0, 1},
        AcceptedCase{"FastestBeta", {"--beta=0.95"}, 19.0 / 20, 0.3122498999, 20, 0, 1},
        AcceptedCase{"BetaPointSix", {"--beta", "0.6"}, 12.0 / 20, 0.8, 20, 0, 1},
        AcceptedCase{"BetaWrittenLonger", {"--beta", "0.150"}, 3.0 / 20, 0.9886859967, 20, 0, 1},
        AcceptedCase{"StepZeroStandsStill", {"--step", "0"}, 0.5, 0.8660254038, 0, 0, 1},
        AcceptedCase{"LargestStep", {"--step=100"}, 0.5, 0.8660254038, 100, 0, 1},
        AcceptedCase{"BothImagesBackwards", {"--mode", "2", "--direction", "-1"}, 0.5,
                     0.8660254038, 20, 2, -1},
        AcceptedCase{"LastOfTwoValuesCounts", {"--beta", "0.9", "--step=40", "--beta=0.6"}, 12.0 / 20,
                     0.8, 40, 0, 1},
        AcceptedCase{"OptionsAfterTheScene", {"--direction=-1", "--mode", "1"}, 0.5, 0.8660254038,
                     20, 1, -1}),
    RowName());

TEST(RenderOptions, FrameNamesSortInFlightOrder)
{
    std::vector<std::string> names;
    for (int frame = 1; frame <= kMaxFrames; ++frame)
        names.push_back(FrameFileName(frame, frame % 2 ? FrameFormat::Png : FrameFormat::Svg));
    EXPECT_EQ(names.front(), "frame_0001.png");
    EXPECT_EQ(names[9], "frame_0010.svg");
    EXPECT_EQ(names.back(), "frame_9999.png");
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, names);
}

int whitePixels(const QImage& image)
{
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    return white;
}

TEST(ContactSheet, ShowsEveryFrameItWasLaidOutFor)
{
    QImage white(600, 360, QImage::Format_RGB32);
    white.fill(Qt::white);
    for (int count : {1, 2, 3, 12, 50, 200}) {
        SCOPED_TRACE(count);
        ContactSheet sheet(count);
        for (int i = 1; i <= count; ++i)
            sheet.add(white, i);
        // Each frame is a white thumbnail, less the few pixels of its label.
        const int area = sheet.thumbnailSize().width() * sheet.thumbnailSize().height();
        const int lit = whitePixels(sheet.image());
        EXPECT_LE(lit, count * area);
        EXPECT_GE(lit, count * area * 9 / 10);
    }
}

TEST(ContactSheet, StaysBoundedForTheLongestFlight)
{
    const ContactSheet sheet(kMaxFrames);
    EXPECT_LE(sheet.image().width(), 5000);
    EXPECT_LE(sheet.image().height(), 5000);
    EXPECT_GE(sheet.columns() * ((kMaxFrames + sheet.columns() - 1) / sheet.columns()), kMaxFrames);
}

} // namespace
