/*
 * Checks the conversions between the option form's two bars and the settings, in both directions.
 * BetaLabelText turns a beta position into its label, StoreBarPositions writes both positions into
 * SimulationSettings, and OptionFormLoad turns settings back into positions and labels. The tables
 * hold the scale: beta is position / 20 and the step is position * 5.
 */
#include "settings/optionscale.h"

#include "shared/sharedstate.h"
#include "rowname.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

// Every position of the beta bar: single precision must not leak digits such
// as 0.0500000007 into the label.
TEST(BetaLabelText, ShowsEveryPositionAsTwoDecimalsAtMost)
{
    // Entry k - 1 belongs to position k, so the 19 entries cover positions 1 to 19; a wider bar
    // needs more entries here.
    const char* const expected[] = {"0.05", "0.1", "0.15", "0.2", "0.25", "0.3", "0.35",
                                    "0.4", "0.45", "0.5", "0.55", "0.6", "0.65", "0.7",
                                    "0.75", "0.8", "0.85", "0.9", "0.95"};
    for (int k = kBetaBarMinimum; k <= kBetaBarMaximum; ++k)
        EXPECT_EQ(BetaLabelText(k, "."), expected[k - 1]) << "position " << k;
}

// Position 20 lies past the list above and gives a whole number, which must come without a
// separator.
TEST(BetaLabelText, UsesTheGivenDecimalSeparator)
{
    EXPECT_EQ(BetaLabelText(7, ","), "0,35");
    EXPECT_EQ(BetaLabelText(20, ","), "1");
}

// invGamma is sqrt(1 - beta²): position 12 gives beta 0.6 and sqrt(1 - 0.36) = 0.8.
struct StoreCase {
    const char* name;
    int betaPosition;
    int stepPosition;
    double beta;
    double invGamma;
    int stepDx;
};

const StoreCase kStoreCases[] = {
    {"three_four_five_triangle", 12, 7, 0.6, 0.8, 35},
    {"default", 10, 4, 0.5, 0.8660254, 20},
    {"lower_ends", 1, 1, 0.05, 0.9987492, 5},
    {"upper_ends", 19, 20, 0.95, 0.3122499, 100},
};

class StoreBarPositionsTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreBarPositionsTest, StoresBetaStepAndFreshInvGamma)
{
    const StoreCase& c = GetParam();
    SimulationSettings s;
    s.Beta = 0.3;
    s.InvGamma = -1.0; // stale on purpose: OK must derive it again
    s.StepDx = 0;
    s.DisplayMode = DisplayMode::Both;
    s.TickInterval = 200.0;
    StoreBarPositions(s, c.betaPosition, c.stepPosition);
    EXPECT_NEAR(s.Beta, c.beta, 1e-12);
    // Looser than the check of beta, as the table gives invGamma to seven decimals.
    EXPECT_NEAR(s.InvGamma, c.invGamma, 1e-7);
    EXPECT_EQ(s.StepDx, c.stepDx);
    // The bars do not cover these two fields, so they must keep the values set above.
    EXPECT_EQ(s.DisplayMode, DisplayMode::Both);
    EXPECT_EQ(s.TickInterval, 200.0);
}

INSTANTIATE_TEST_SUITE_P(Positions, StoreBarPositionsTest, ::testing::ValuesIn(kStoreCases),
                         RowName());

struct LoadCase {
    const char* name;
    double beta;
    std::int16_t stepDx;
    const char* decimalPoint;
    // Beta comes first and the step second, in positions and labels alike.
    std::array<int, 2> positions;
    std::array<const char*, 2> labels;
};

const LoadCase kLoadCases[] = {
    {"defaults", 0.5, 20, ".", {10, 4}, {"0.5", "20"}},
    {"lower_ends", 0.05, 5, ".", {1, 1}, {"0.05", "5"}},
    {"upper_ends", 0.95, 100, ".", {19, 20}, {"0.95", "100"}},
    {"decimal_comma", 0.35, 35, ",", {7, 7}, {"0,35", "35"}},
    // Below the bar's minimum: the form clamps the bar, the label keeps 0.
    {"step_zero_from_the_file", 0.5, 0, ".", {10, 0}, {"0.5", "0"}},
};

class OptionFormLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(OptionFormLoadTest, GivesBothBarsAndTheirLabels)
{
    const LoadCase& c = GetParam();
    SimulationSettings s;
    s.Beta = c.beta;
    s.StepDx = c.stepDx;
    const OptionBars bars = OptionFormLoad(s, c.decimalPoint);
    EXPECT_EQ(bars.positions, c.positions);
    EXPECT_EQ(bars.labels[0], c.labels[0]);
    EXPECT_EQ(bars.labels[1], c.labels[1]);
}

INSTANTIATE_TEST_SUITE_P(Settings, OptionFormLoadTest, ::testing::ValuesIn(kLoadCases),
                         RowName());

} // namespace
