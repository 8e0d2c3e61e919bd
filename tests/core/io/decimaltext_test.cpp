/*
 * Feeds texts to ParseDecimal and numbers to ShortestDecimal, GeneralDecimal and FixedDecimal, and
 * compares each result with a fixed expectation. A parsing row carries either the kind of refusal
 * or the value to be read. The writers are held to exact text, so one changed digit, sign or
 * trailing zero fails.
 */
#include "io/decimaltext.h"

#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <limits>

namespace {

// The same rows hold for the standard library's conversions and for the C
// library's that stand in for them where the former are missing.
TEST(DecimalText, ReadsAWholeDecimalNumberAsFromCharsDoes)
{
    // Bad form outranks bad range: 1e400 is DecimalOutOfRange, but 1e400x is NotADecimal. Too
    // small is out of range as well, so 1e-400 is refused while the subnormal 4.9e-324 is still
    // read.
    const struct {
        const char* text;
        std::optional<Refused> refusal; // none: read
        double value;
    } cases[] = {
        {"12.5", std::nullopt, 12.5},          {"-0.25", std::nullopt, -0.25},
        {".5", std::nullopt, 0.5},             {"1e3", std::nullopt, 1000},
        {"inf", std::nullopt, std::numeric_limits<double>::infinity()},
        {"4.9e-324", std::nullopt, 4.9e-324},  {"-0.25,", Refused::NotADecimal, 0},
        {"1e3x", Refused::NotADecimal, 0},        {"1e", Refused::NotADecimal, 0},
        {"0x10", Refused::NotADecimal, 0},        {"0", std::nullopt, 0},
        {"+1", Refused::NotADecimal, 0},          {" 1", Refused::NotADecimal, 0},
        {"1 ", Refused::NotADecimal, 0},          {"", Refused::NotADecimal, 0},
        {"abc", Refused::NotADecimal, 0},         {"1e400", Refused::DecimalOutOfRange, 0},
        {"-1e400", Refused::DecimalOutOfRange, 0}, {"1e-400", Refused::DecimalOutOfRange, 0},
        {"1e400x", Refused::NotADecimal, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<double> read = ParseDecimal(c.text);
        if (c.refusal) {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.refusal().kind(), *c.refusal);
        } else {
            ASSERT_TRUE(read) << read.reason();
            // Exact equality, not a tolerance: a neighbouring double would fail.
            EXPECT_EQ(*read, c.value);
        }
    }
}

TEST(DecimalText, WritesTheShortestTextThatReadsBackAndGeneralNotation)
{
    EXPECT_EQ(ShortestDecimal(0.1), "0.1");
    EXPECT_EQ(ShortestDecimal(-2.5), "-2.5");
    EXPECT_EQ(ShortestDecimal(1.0 / 3.0), "0.3333333333333333");
    // A float has to be shortened as a float: widened to double first, 0.1F would come out as
    // 0.10000000149011612.
    EXPECT_EQ(ShortestDecimal(0.1F), "0.1");
    EXPECT_EQ(ShortestDecimal(473.20508F), "473.20508");
    EXPECT_EQ(ShortestDecimal(300.0F), "300");
    EXPECT_EQ(GeneralDecimal(0.05, 15), "0.05");
    // The second argument counts significant digits, not decimals: six of them leave 18574.924809
    // one decimal.
    EXPECT_EQ(GeneralDecimal(18574.924809, 6), "18574.9");
    EXPECT_EQ(GeneralDecimal(3.20256300001, 6), "3.20256");
    EXPECT_EQ(GeneralDecimal(0.95, 7), "0.95");
}

// The digits of the double itself, correctly rounded: 2.675 is stored a
// little below, 0.125 exactly (a tie, to even); the largest double needs
// all its 309 integer digits.
TEST(DecimalText, WritesFixedNotationExactly)
{
    // Rounding can carry into the integer part, as 2999.9996 becomes 3000.000, and a negative zero
    // keeps its sign.
    const struct {
        double value;
        int decimals;
        const char* text;
    } rows[] = {
        {0.5, 3, "0.500"},    {-96.59258262890683, 3, "-96.593"}, {2.675, 2, "2.67"},
        {0.125, 2, "0.12"},   {-0.0, 1, "-0.0"},                   {1e22, 0, "10000000000000000000000"},
        {2999.9996, 3, "3000.000"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FixedDecimal(row.value, row.decimals), row.text) << row.value;
    const std::string largest = FixedDecimal(std::numeric_limits<double>::max(), 3);
    // 309 integer digits, the point and 3 decimals make 313 characters, which puts the point at
    // index 309.
    EXPECT_EQ(largest.size(), 313u);
    EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
    EXPECT_EQ(largest.substr(309), ".000");
}

} // namespace
