/*
 * Runs a table of texts through ReadThreeNumbers and checks both the numbers and the reason for
 * refusing. A row holds either the three numbers expected or nullopt, and a refused row also says
 * which of two reasons applies: the wrong shape, or a number too large for a double.
 */
#include "io/threenumbers.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

using Numbers = std::array<double, 3>;

// The probe, --world-move and the lab's address all read through this one
// reader, so these rows are what each of them takes and refuses.
TEST(ThreeNumbers, TakeThreeFiniteNumbersWithBlanksAboutEachAndRefuseTheRest)
{
    const struct {
        const char* text;
        std::optional<Numbers> numbers;
        // The offending number as the reason quotes it, without the blanks about it; empty when
        // the text is read or its shape is wrong.
        const char* outOfRange;
    } cases[] = {
        {"1,2,3", Numbers{1, 2, 3}, ""},
        {"-150,80,-60", Numbers{-150, 80, -60}, ""},
        {"0.5,-1e3,.25", Numbers{0.5, -1000, 0.25}, ""},
        {"1, 2, 300", Numbers{1, 2, 300}, ""},
        {" 1 ,\t2\t, 3 ", Numbers{1, 2, 3}, ""},
        {"1,2", std::nullopt, ""},
        {"1,2,3,4", std::nullopt, ""},
        {"1,,3", std::nullopt, ""},
        {"1,2,", std::nullopt, ""},
        {",1,2", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"   ", std::nullopt, ""},
        {"1 2 3", std::nullopt, ""},
        {"1 0,2,3", std::nullopt, ""},
        {"1;2;3", std::nullopt, ""},
        {"+1,2,3", std::nullopt, ""},
        {"1,2,3x", std::nullopt, ""},
        {"0x1,2,3", std::nullopt, ""},
        {"1,2,inf", std::nullopt, ""},
        {"nan,2,3", std::nullopt, ""},
        {"1,2\n,3", std::nullopt, ""},
        {"1e400,2,3", std::nullopt, "1e400"},
        {"1,2, -1e400 ", std::nullopt, "-1e400"},
        {"1,2,1e400x", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const Result<Numbers> read = ReadThreeNumbers(c.text);
        EXPECT_EQ(read ? std::optional<Numbers>(*read) : std::nullopt, c.numbers);
        // Shape is judged before range: "1,2, -1e400 " is refused as "-1e400 is out of range", but
        // "1,2,1e400x" as not three numbers.
        const std::string refusal = !c.numbers && *c.outOfRange == '\0'
            ? std::string("not three numbers X,Y,Z separated by commas")
            : *c.outOfRange ? std::string(c.outOfRange) + " is out of range" : std::string();
        EXPECT_EQ(read.reason(), refusal);
    }
}

} // namespace
