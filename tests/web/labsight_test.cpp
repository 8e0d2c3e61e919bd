#include "labsight.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// What a fresh table for the sight's light and speed holds.
bool holdsFreshColours(LabSight& sight)
{
    PieceColours fresh;
    FillPieceColours(sight.light(), sight.settings(), fresh);
    const PieceColours* held = sight.colours();
    for (int k = 0; k < PieceColours::kSteps; ++k)
        if (held->colourOfStep(k) != fresh.colourOfStep(k))
            return false;
    return true;
}

// A page's control event, and whether it may cost the light anything.
struct EventCase {
    const char* name;
    std::function<void(LabSight&)> event;
    bool changesColours;
    bool changesLegend;
};

// Each event after the sight has shown spectrum colours at β 0.5: only an
// event that changes the colours' inputs fills the table again, only one
// that changes the legend's makes it anew, and what is then drawn is what a
// fresh table would give.
TEST(LabSight, AnEventCostsTheLightOnlyWhatItChanged)
{
    const std::vector<EventCase> cases = {
        {"a drag step", [](LabSight& s) { s.setView(12.5, -3, 1); }, false, false},
        {"a zoom", [](LabSight& s) { s.setView(0, 0, 2.5); }, false, false},
        {"the distance flown", [](LabSight& s) { s.setFlown(300); }, false, false},
        {"the picture's size", [](LabSight& s) { s.setPictureSize(1280, 768); }, false, false},
        {"beta as it was", [](LabSight& s) { s.setBeta(0.5); }, false, false},
        {"beta off its grid, onto the same step", [](LabSight& s) { s.setBeta(0.504); }, false, false},
        {"the light as it was", [](LabSight& s) { s.setLight(2, 5800, true); }, false, false},
        {"the images as they were", [](LabSight& s) { s.setMode(2); }, false, false},
        {"the language as it was", [](LabSight& s) { s.setEnglish(false); }, false, false},
        {"a new beta", [](LabSight& s) { s.setBeta(0.8); }, true, true},
        {"a new temperature", [](LabSight& s) { s.setLight(2, 3000, true); }, true, true},
        {"the searchlight off", [](LabSight& s) { s.setLight(2, 5800, false); }, true, true},
        {"doppler colours", [](LabSight& s) { s.setLight(1, 5800, false); }, true, true},
        {"the classical image alone", [](LabSight& s) { s.setMode(1); }, false, true},
        {"English", [](LabSight& s) { s.setEnglish(true); }, false, true},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        LabSight sight;
        sight.setLight(2, 5800, true);
        ASSERT_NE(sight.colours(), nullptr);
        ASSERT_TRUE(sight.legend().has_value());
        const double made = sight.coloursMade();
        const double version = sight.legendVersion();

        c.event(sight);
        // A drag repeats its step many times: the cost stays what one step cost.
        c.event(sight);
        ASSERT_NE(sight.colours(), nullptr);
        EXPECT_EQ(sight.coloursMade(), made + (c.changesColours ? 1 : 0));
        EXPECT_EQ(sight.legendVersion() != version, c.changesLegend);
        EXPECT_TRUE(holdsFreshColours(sight));
    }
}

TEST(LabSight, PlainLightHasNoColoursNorLegendAndFillsNoTable)
{
    LabSight sight;
    sight.setBeta(0.9);
    sight.setLight(2, 5800, true);
    sight.setLight(0, 5800, true);
    EXPECT_EQ(sight.colours(), nullptr);
    EXPECT_FALSE(sight.legend().has_value());
    EXPECT_EQ(sight.coloursMade(), 0);

    sight.setLight(1, 5800, false);
    sight.setMode(1);
    ASSERT_NE(sight.colours(), nullptr);
    EXPECT_FALSE(sight.legend().has_value()); // the classical image alone is not coloured
    sight.setMode(0);
    EXPECT_TRUE(sight.legend().has_value());
}

} // namespace
