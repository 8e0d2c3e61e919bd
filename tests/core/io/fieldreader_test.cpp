/*
 * Checks how one field's text is classified, and how FieldReader cuts a stream into such fields.
 * The stream tests mostly go through readAll, which reads until atEnd and keeps just the numeric
 * values, so an empty field shows up as 0. The last two tests call read directly, to see its
 * failures.
 */
#include "io/fieldreader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct ClassifyCase {
    const char* text;
    Field::Kind kind;
    double value;
};

TEST(ClassifyField, RecognisesDecimalNumbersAndNothingElse)
{
    // The grammar differs from ParseDecimal's: a leading plus is accepted here, and inf is text. A
    // number too large for a double gets a kind of its own, but only if the whole text is well
    // formed, so 1e400x is Text. Every kind but Number leaves the value at 0.
    const ClassifyCase cases[] = {
        {"", Field::Kind::Empty, 0.0},
        {"42", Field::Kind::Number, 42.0},
        {"-0.25", Field::Kind::Number, -0.25},
        {"+7", Field::Kind::Number, 7.0},
        {".5", Field::Kind::Number, 0.5},
        {"5.", Field::Kind::Number, 5.0},
        {"1e3", Field::Kind::Number, 1000.0},
        {"2.5E-1", Field::Kind::Number, 0.25},
        {".", Field::Kind::Text, 0.0},
        {"-", Field::Kind::Text, 0.0},
        {"1e", Field::Kind::Text, 0.0},
        {"1.2.3", Field::Kind::Text, 0.0},
        {"12abc", Field::Kind::Text, 0.0},
        {"1 2", Field::Kind::Text, 0.0},
        {"0x10", Field::Kind::Text, 0.0},
        {"inf", Field::Kind::Text, 0.0},
        {"nan", Field::Kind::Text, 0.0},
        {"1e400", Field::Kind::OutOfRange, 0.0},
        {"-1e400", Field::Kind::OutOfRange, 0.0},
        {"1e400x", Field::Kind::Text, 0.0},
    };
    for (const auto& c : cases) {
        const Field f = ClassifyField(c.text);
        EXPECT_EQ(f.kind, c.kind) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(f.value, c.value) << '"' << c.text << '"';
    }
}

std::vector<double> readAll(const std::string& bytes)
{
    std::istringstream in(bytes);
    FieldReader reader(in);
    std::vector<double> values;
    // The end is asked for before each read, because a read at the end is a failure and not an
    // empty field.
    while (!reader.atEnd().value())
        values.push_back(reader.read().value().value);
    return values;
}

TEST(FieldReader, SplitsAtCommasAndLineEndsAndConsumesTheSeparator)
{
    EXPECT_EQ(readAll("1,2\r\n3"), (std::vector<double>{1, 2, 3}));
    // A line end closes the field before it and opens no new one, so a final CRLF adds no third
    // value.
    EXPECT_EQ(readAll("1,2\r\n"), (std::vector<double>{1, 2}));
    EXPECT_EQ(readAll("1\n2\r3"), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(readAll("  1,\t2  ,3"), (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(readAll("").empty());
}

TEST(FieldReader, AnEmptyLineIsAFieldOfItsOwn)
{
    // The first CRLF goes with the 1; the second then ends a field with nothing in it, which reads
    // as 0.
    EXPECT_EQ(readAll("1\r\n\r\n"), (std::vector<double>{1, 0}));
    EXPECT_EQ(readAll("\r\n"), (std::vector<double>{0}));
    EXPECT_EQ(readAll("1,,2"), (std::vector<double>{1, 0, 2}));
}

TEST(FieldReader, ReadingPastTheEndFails)
{
    std::istringstream in("5\r\n");
    FieldReader reader(in);
    EXPECT_EQ(reader.read().value().value, 5.0);
    EXPECT_TRUE(reader.atEnd().value());
    EXPECT_EQ(reader.read().reason(), "input past the end of the file");
}

TEST(FieldReader, EndlessFieldsOrBlanksAreCutOffAtTheLengthBound)
{
    const std::string digits(FieldReader::kMaxFieldLength + 1, '1');
    const std::string blanks(FieldReader::kMaxFieldLength + 1, ' ');
    const std::string nuls(FieldReader::kMaxFieldLength + 1, '\0');
    // Blanks count towards the bound although they are trimmed from a field, so a long run of them
    // cannot keep the reader going.
    for (const std::string& bytes : {digits, blanks + "1", nuls}) {
        std::istringstream in(bytes);
        FieldReader reader(in);
        EXPECT_EQ(reader.read().reason(), "field too long");
    }
    // The bound is inclusive: exactly kMaxFieldLength characters still pass.
    std::istringstream fits(std::string(FieldReader::kMaxFieldLength, '1'));
    FieldReader reader(fits);
    EXPECT_TRUE(reader.read().ok());
}

} // namespace
