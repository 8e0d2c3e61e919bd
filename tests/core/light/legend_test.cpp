/*
 * Checks the legend that explains a picture's colours: where its box, bar and ticks lie, and what
 * its title and labels say in which language. MakeLegend turns light options and a speed into a
 * legend, or into nothing for a plain picture; MakePaneLegends does so for the two panes of a
 * divided picture. Both placings and the panes share one geometry check, expectWithinItsBox.
 * Several tests leave out the last arguments and so rely on the defaults: below the picture, in
 * Japanese.
 */
#include "light/legend.h"

#include "light/lightscale.h"
#include "shared/picturesize.h"

#include "recordingarea.h"
#include "rowname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

std::vector<std::string> labels(const Legend& legend)
{
    std::vector<std::string> result;
    for (const LegendTick& t : legend.ticks)
        result.push_back(t.label);
    return result;
}

TEST(MakeLegend, IsLeftOutOfPlainPictures)
{
    EXPECT_FALSE(MakeLegend({ColourMode::Plain, kDefaultTemperature, false}, speed(0.5)));
}

// Bar, ticks and labels inside the box, the box inside the frame.
void expectWithinItsBox(const Legend& legend)
{
    // Positions count from the frame's top left corner, and a sum such as boxX + boxWidth is the
    // first column past the box. So the box may touch the frame's edge, while the bar must stay
    // strictly inside the box.
    EXPECT_GE(legend.boxX, 0);
    EXPECT_LE(legend.boxX + legend.boxWidth, legend.frame.width);
    EXPECT_LE(legend.boxY + legend.boxHeight, legend.frame.height);
    EXPECT_GT(legend.barX, legend.boxX);
    EXPECT_LT(legend.barX + legend.barWidth, legend.boxX + legend.boxWidth);
    EXPECT_GT(legend.titleBaseline - legend.fontPixels, legend.boxY);
    EXPECT_LT(legend.titleBaseline, legend.barY);
    EXPECT_LT(legend.labelBaseline, legend.boxY + legend.boxHeight);
    // The bar holds one colour for each pixel column: bar[i] is the colour at frame column barX +
    // i, the coordinate in which the ticks' x is given too.
    EXPECT_EQ(static_cast<int>(legend.bar.size()), legend.barWidth);
    for (const LegendTick& t : legend.ticks) {
        EXPECT_GE(t.x, legend.barX) << t.label;
        EXPECT_LT(t.x, legend.barX + legend.barWidth) << t.label;
    }
}

TEST(MakeLegend, BelowLiesInAStripOfItsOwnAndHidesNothing)
{
    for (const ColourMode mode : {ColourMode::Doppler, ColourMode::Spectrum}) {
        // The speeds take the scale from narrow to wide: at 0.05 D runs from 0.951 to 1.051, at
        // 0.95 from 0.160 to 6.245, which with 40000 K at rest reaches about 250000 K.
        for (const double beta : {0.05, 0.5, 0.95}) {
            SCOPED_TRACE(beta);
            const auto legend = MakeLegend({mode, 40000.0, true}, speed(beta));
            ASSERT_TRUE(legend);
            EXPECT_EQ(legend->frame.width, kPictureSize.width);
            EXPECT_GT(legend->frame.height, kPictureSize.height);
            EXPECT_EQ(legend->frame.height % 2, 0) << "a 4:2:0 video frame needs an even height";
            EXPECT_EQ(legend->boxY, kPictureSize.height);
            EXPECT_EQ(legend->boxY + legend->boxHeight, legend->frame.height);
            EXPECT_EQ(legend->boxWidth, kPictureSize.width);
            EXPECT_EQ(legend->boxOpacity, 255);
            expectWithinItsBox(*legend);
        }
    }
}

TEST(MakeLegend, OverSitsInTheBottomRightCornerClearOfTheCentre)
{
    for (const ColourMode mode : {ColourMode::Doppler, ColourMode::Spectrum}) {
        for (const double beta : {0.05, 0.5, 0.95}) {
            SCOPED_TRACE(beta);
            const auto legend = MakeLegend({mode, 40000.0, true}, speed(beta), LegendPlace::Over);
            ASSERT_TRUE(legend);
            EXPECT_EQ(legend->frame, kPictureSize);
            // Well away from the centre, where the flight is seen, and from the
            // bottom-left corner, where a contact sheet numbers its frames.
            EXPECT_GE(legend->boxX, kPictureSize.width / 2 + 40);
            EXPECT_GE(legend->boxY, kPictureSize.height * 3 / 4);
            // Translucent: the lines beneath still show.
            EXPECT_LT(legend->boxOpacity, 200);
            EXPECT_GT(legend->boxOpacity, 100);
            expectWithinItsBox(*legend);
        }
    }
}

// The three strings stand for the locale variables LC_ALL, LC_MESSAGES and LANG, in their order of
// precedence: an earlier one that is set hides the later ones.
struct LanguageCase {
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    LegendLanguage language;
};

class LegendLanguages : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LegendLanguages, FollowTheUsersMessages)
{
    const LanguageCase& c = GetParam();
    EXPECT_EQ(LegendLanguageOf(c.lcAll, c.lcMessages, c.lang), c.language);
}

using L = LegendLanguage;

// The language part must be ja as a whole: comparing two letters alone would take jam_JM for
// Japanese. What follows it makes no difference, as the bare ja and the eucJP rows show. In
// LcAllOverLang, C wins over a Japanese LANG.
INSTANTIATE_TEST_SUITE_P(
    MakeLegend, LegendLanguages,
    ::testing::Values(LanguageCase{"Japanese", "", "", "ja_JP.UTF-8", L::Japanese},
                      LanguageCase{"JapaneseAlone", "", "", "ja", L::Japanese},
                      LanguageCase{"English", "", "", "en_GB.UTF-8", L::English},
                      LanguageCase{"NothingSet", "", "", "", L::English},
                      LanguageCase{"ThePosixLocale", "", "", "C.UTF-8", L::English},
                      LanguageCase{"LcAllOverLang", "C", "", "ja_JP.UTF-8", L::English},
                      LanguageCase{"MessagesOverLang", "", "ja_JP.eucJP", "de_DE.UTF-8", L::Japanese},
                      LanguageCase{"NotJapaneseThatBeginsSo", "", "", "jam_JM", L::English}),
    RowName());

TEST(MakeLegend, SpeaksEnglishToEveryoneElse)
{
    const auto doppler = MakeLegend({ColourMode::Doppler, kDefaultTemperature, false}, speed(0.45),
                                    LegendPlace::Below, LegendLanguage::English);
    ASSERT_TRUE(doppler);
    EXPECT_EQ(doppler->title, "Doppler factor D   β 0.45");
    const auto spectrum = MakeLegend({ColourMode::Spectrum, 5800.0, true}, speed(0.5),
                                     LegendPlace::Below, LegendLanguage::English);
    ASSERT_TRUE(spectrum);
    EXPECT_EQ(spectrum->title, "Seen temperature · D⁴   β 0.50   rest 5800 K");
    // The labels are the rest temperature times D, in whole kelvins, at the least D, at rest and
    // at the greatest D: 5800 · 0.57735 = 3348.6, 5800, and 5800 · 1.73205 = 10045.9.
    EXPECT_EQ(labels(*spectrum), (std::vector<std::string>{"3349 K", "5800 K", "10046 K"}));
    ASSERT_FALSE(spectrum->fontFaces.empty());
    EXPECT_EQ(spectrum->fontFaces.front(), "DejaVu Sans");
    const auto japanese = MakeLegend({ColourMode::Spectrum, 5800.0, true}, speed(0.5));
    ASSERT_TRUE(japanese);
    EXPECT_EQ(japanese->fontFaces.front(), "IPAPGothic");
}

TEST(MakeLegend, ShowsTheFixedScaleOfDWithBeta)
{
    const LightOptions options{ColourMode::Doppler, kDefaultTemperature, false};
    const auto legend = MakeLegend(options, speed(0.45));
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->title, "ドップラー因子 D　β 0.45");
    // The Doppler scale does not follow the speed: at 0.45 D reaches from 0.616 to 1.624, yet the
    // ticks still run from 0.5 to 2.
    EXPECT_EQ(labels(*legend), (std::vector<std::string>{"0.5", "0.7", "1", "1.4", "2"}));
    // Logarithmic: the octaves are evenly spaced and 1 is in the middle.
    const auto& t = legend->ticks;
    EXPECT_EQ(t[0].x, legend->barX);
    EXPECT_EQ(t[4].x, legend->barX + legend->barWidth - 1);
    EXPECT_NEAR(t[2].x - t[0].x, t[4].x - t[2].x, 1);
    // From 0.5 to 2 is two octaves over barWidth - 1 steps. 0.7 is 1.4 times 0.5, as 1.4 is 1.4
    // times 1, so both ticks stand log2(1.4), about 0.485 of an octave, past the tick before them.
    // The 1 allows for rounding to whole pixels.
    const double perOctave = (legend->barWidth - 1) / 2.0;
    EXPECT_NEAR(t[1].x - t[0].x, perOctave * std::log2(1.4), 1);
    EXPECT_NEAR(t[3].x - t[2].x, perOctave * std::log2(1.4), 1);
    // In the bands of the pieces: the end bands hold all beyond the scale.
    EXPECT_EQ(legend->bar.front(), PieceColour(options, speed(0.45), 0.1));
    EXPECT_EQ(legend->bar.back(), PieceColour(options, speed(0.45), 10.0));
    // The end bands' colours lie half a band, 1/31 of the scale, inside it.
    EXPECT_NEAR(legend->bar.front().g, kDopplerRed.g, (255 - kDopplerRed.g) / 31 + 1);
    // The colour goes from white to full in one octave and a band is 2/31 of an octave, so the
    // middle of an end band lies 1/31 of the way back to white; the 1 allows for rounding.
    EXPECT_NEAR(legend->bar.back().g, kDopplerBlue.g, (255 - kDopplerBlue.g) / 31 + 1);
    const Rgb middle = legend->bar[legend->bar.size() / 2];
    EXPECT_GE(std::min({middle.r, middle.g, middle.b}), 250);
}

TEST(MakeLegend, ShowsTheSeenTemperaturesThisSpeedReaches)
{
    const LightOptions options{ColourMode::Spectrum, 5800.0, true};
    const auto legend = MakeLegend(options, speed(0.5));
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->title, "見える温度・明るさ D⁴　β 0.50　静止時 5800 K");
    // D runs from γ(1 - β) = 0.57735 to γ(1 + β) = 1.73205.
    EXPECT_EQ(labels(*legend), (std::vector<std::string>{"3349 K", "5800 K", "10046 K"}));
    // The outer labels grow inwards from their ticks, which stand at the ends of the bar; centred
    // there, they would stick out past it.
    EXPECT_EQ(legend->ticks.front().align, LegendTick::Align::Start);
    EXPECT_EQ(legend->ticks.back().align, LegendTick::Align::End);
    // Dim and red behind, bright and blue ahead.
    EXPECT_LT(legend->bar.front().b, legend->bar.front().r);
    EXPECT_GT(legend->bar.back().b, legend->bar.back().r);
    // Compares brightness, not hue: with the searchlight on, D⁴ / (1 + D⁴) is 0.1 at D = 0.577 and
    // 0.9 at D = 1.732, so the strongest channel ahead must exceed the strongest behind.
    EXPECT_GT(legend->bar.back().b, legend->bar.front().r);
}

// Both images side by side: each legend lies within its own pane, below it
// or over its bottom-right corner; the traveller's titled as the one
// legend is, the ordinary image's saying its light is seen at rest, on the
// same scale. A pane too narrow for a box has none.
TEST(MakePaneLegends, GiveEachImageItsOwnInItsPane)
{
    const LightOptions doppler{ColourMode::Doppler, kDefaultTemperature, false};
    const LightOptions spectrum{ColourMode::Spectrum, 5800, false};
    // In a picture 600 pixels wide the divides give panes of 300 and 300, then of 270 and 330, so
    // both have room for a box of 250.
    for (const LegendPlace place : {LegendPlace::Below, LegendPlace::Over})
        for (const double divide : {0.5, 0.45}) {
            const Legend one = *MakeLegend(doppler, speed(0.8), place, LegendLanguage::English);
            SCOPED_TRACE(std::to_string(divide) + (place == LegendPlace::Below ? " below" : " over"));
            const PaneLegends panes = MakePaneLegends(doppler, speed(0.8), place, LegendLanguage::English, divide);
            ASSERT_TRUE(panes.traveller && panes.ordinary);
            const int at = static_cast<int>(std::lround(divide * kPictureSize.width));
            expectWithinItsBox(*panes.traveller);
            expectWithinItsBox(*panes.ordinary);
            EXPECT_LE(panes.traveller->boxX + panes.traveller->boxWidth, at);
            EXPECT_GE(panes.ordinary->boxX, at);
            // Over the picture the box keeps 6 pixels from the right edge; below it, the strip
            // runs up to the edge.
            EXPECT_EQ(panes.ordinary->boxX + panes.ordinary->boxWidth + (place == LegendPlace::Over ? 6 : 0),
                      kPictureSize.width);
            EXPECT_EQ(panes.traveller->frame, one.frame);
            EXPECT_EQ(panes.traveller->title, one.title);
            EXPECT_EQ(panes.ordinary->title, "Ordinary image: D = 1");
            EXPECT_EQ(labels(*panes.ordinary), labels(one));
            EXPECT_EQ(panes.ordinary->bar.front(), one.bar.front());
            EXPECT_EQ(panes.ordinary->bar.back(), one.bar.back());
        }
    const PaneLegends japanese = MakePaneLegends(spectrum, speed(0.5), LegendPlace::Over, LegendLanguage::Japanese);
    ASSERT_TRUE(japanese.ordinary);
    EXPECT_EQ(japanese.ordinary->title, "非相対論的な像: 静止時 5800 K");

    // The panes are judged separately: 0.3 · 600 = 180 pixels are too few for a box, while the
    // remaining 420 are enough.
    const PaneLegends narrow = MakePaneLegends(doppler, speed(0.8), LegendPlace::Over, LegendLanguage::English, 0.3);
    EXPECT_FALSE(narrow.traveller) << "180 pixels hold no box of 250";
    EXPECT_TRUE(narrow.ordinary);
    const PaneLegends plain = MakePaneLegends({ColourMode::Plain, kDefaultTemperature, false}, speed(0.5));
    EXPECT_FALSE(plain.traveller || plain.ordinary);
}

} // namespace
