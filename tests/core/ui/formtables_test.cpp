/*
 * Compares the layout tables of the two dialogs and the main window with numbers written out by
 * hand, so a changed row or rounding rule shows up as a failed test. Dialog controls go through
 * one parameterised test fed from a table of cases, while form sizes, focus order, the computed
 * main window layout and the menu lookups have tests of their own. The tests share nothing but
 * constant tables, so they can run in any order.
 */
#include "ui/frmaboutui.h"
#include "ui/frmmainui.h"
#include "ui/frmoptionui.h"

#include "rowname.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string_view>

namespace {

// The dialogs are written in design twips; every front end places them in
// pixels. These are the pixel places the design gives.
struct PlaceCase {
    const char* name;
    // Held by reference, so copies of a case still refer to the same row, which must outlive the
    // tests.
    const ControlRow& control;
    PixelRect pixels;
};

// GoogleTest finds this through the namespace of PlaceCase, so it must stay beside that type for
// failures to show the case name.
void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

const PlaceCase kPlaceCases[] = {
    {"about_picIcon", FrmAboutControl("picIcon"), {16, 16, 32, 32}},
    {"about_lblVersion", FrmAboutControl("lblVersion"), {64, 16, 163, 15}},
    {"about_lblCopyright", FrmAboutControl("lblCopyright"), {64, 40, 161, 17}},
    // 1310 twips are 87.3 pixels.
    {"about_cmdOK", FrmAboutControl("cmdOK"), {80, 72, 87, 23}},
    {"option_fraOpt", FrmOptionControl("fraOpt"), {16, 16, 241, 73}},
    {"option_lblOpt_0", FrmOptionControl("lblOpt", 0), {24, 16, 18, 12}},
    {"option_lblVar_0", FrmOptionControl("lblVar", 0), {56, 16, 41, 17}},
    {"option_scbOpt_0", FrmOptionControl("scbOpt", 0), {112, 16, 113, 17}},
    {"option_lblOpt_1", FrmOptionControl("lblOpt", 1), {24, 48, 18, 12}},
    {"option_lblVar_1", FrmOptionControl("lblVar", 1), {56, 48, 41, 17}},
    {"option_scbOpt_1", FrmOptionControl("scbOpt", 1), {112, 48, 113, 17}},
    {"option_cmdOK", FrmOptionControl("cmdOK"), {56, 104, 81, 25}},
    {"option_cmdCancel", FrmOptionControl("cmdCancel"), {160, 104, 81, 25}},
};

class DialogPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(DialogPlaceTest, MatchesTheDesignInPixels)
{
    const PixelRect& got = GetParam().control.place;
    const PixelRect& want = GetParam().pixels;
    // The sides are compared one by one so that a failure tells which of them is off.
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
}

INSTANTIATE_TEST_SUITE_P(Controls, DialogPlaceTest, ::testing::ValuesIn(kPlaceCases), RowName());

TEST(DialogForms, HaveTheDesignClientAreas)
{
    EXPECT_EQ(kFrmOptionForm.client, (PixelRect{0, 0, 296, 142}));
    EXPECT_FALSE(kFrmOptionForm.fixedPlace);
    EXPECT_EQ(kFrmAboutForm.client, (PixelRect{156, 129, 247, 103}));
    EXPECT_TRUE(kFrmAboutForm.fixedPlace);
}

TEST(DialogForms, FocusOrderIsOkCancelThenTheBars)
{
    // The buttons come first although they stand below the bars, at top 104 against 16 and 48.
    EXPECT_EQ(FrmOptionControl("cmdOK").focusOrder, 1);
    EXPECT_EQ(FrmOptionControl("cmdCancel").focusOrder, 2);
    EXPECT_EQ(FrmOptionControl("scbOpt", 0).focusOrder, 3);
    EXPECT_EQ(FrmOptionControl("scbOpt", 1).focusOrder, 4);
}

TEST(LayoutMainWindowPlaces, PutsTheFrameAtHalfAPixelRoundedUp)
{
    const MainWindowPlaces places = LayoutMainWindowPlaces(200.0);
    EXPECT_EQ(places.outer, (PixelSize{620, 480}));
    EXPECT_EQ(places.picmain, (PixelRect{8, 8, 602, 362}));
    // Centring the 185 wide button in the 620 wide window gives (620 - 185) / 2 = 217.5, which the
    // button's whole-pixel left takes up to 218.
    EXPECT_DOUBLE_EQ(places.frameLeft, 217.5);
    EXPECT_EQ(places.frameButton, (PixelRect{218, 370, 185, 49}));
    EXPECT_EQ(places.timerInterval, 200);
}

// Every item but a separator has an access key, and the lookups the forms
// rely on find the rows in display order.
TEST(FrmmainMenus, EveryCommandHasAnAccessKeyAndEveryRowIsFound)
{
    for (std::size_t row = 0; row < kFrmmainMenuItems.size(); ++row) {
        const MenuItemRow& item = kFrmmainMenuItems[row];
        // Two rows sharing a name and index would fail here, since one lookup cannot return both
        // positions.
        EXPECT_EQ(FrmmainMenuRow(item.name, item.index), row) << item.name;
        if (!item.isSeparator()) {
            EXPECT_NE(item.caption.find("(&"), std::string_view::npos) << item.name;
        }
    }
    // A lookup that matches no row must throw instead of handing back a usable position.
    EXPECT_THROW(FrmmainMenuRow("mnumode", 3), std::out_of_range);
    EXPECT_THROW(FrmmainControl("CmdPlay"), std::out_of_range);
}

} // namespace
