/*
 * Pins down the text of the version line and the exact mouse and key combination that
 * IsHiddenMessageGesture accepts.
 */
#include "about/aboutinfo.h"

#include "app/appinfo.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionLine, HasTwoBlanksBeforeVerAndPlainNumbers)
{
    EXPECT_EQ(VersionLine(kAppVersion), "Orvane  Ver 0.7.0");
    // Numbers of two and three digits appear as they are, with no padding or cut.
    EXPECT_EQ(VersionLine(AppVersion{1, 12, 305}), "Orvane  Ver 1.12.305");
}

TEST(HiddenMessage, AnswersOnlyARightClickWithCtrlAndAlt)
{
    struct Case {
        std::int16_t button;
        std::int16_t shift;
        bool shown;
    };
    // The held keys must match exactly: adding Shift to Ctrl and Alt already refuses the click.
    const Case cases[] = {
        {kRightButton, kCtrlKey | kAltKey, true},
        {kRightButton, kCtrlKey | kAltKey | kShiftKey, false},
        {kRightButton, kCtrlKey, false},
        {kRightButton, kAltKey, false},
        {kRightButton, 0, false},
        {kLeftButton, kCtrlKey | kAltKey, false},
        {kMiddleButton, kCtrlKey | kAltKey, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHiddenMessageGesture(c.button, c.shift), c.shown)
            << "button " << c.button << " shift " << c.shift;
}

} // namespace
