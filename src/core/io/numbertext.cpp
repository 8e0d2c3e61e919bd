/*
 * Turns doubles and 64-bit integers into text, through GeneralDecimal with 15 digits and
 * std::to_chars.
 */
#include "io/numbertext.h"

#include "io/decimaltext.h"

#include <array>
#include <charconv>

std::string FormatFileDouble(double value)
{
    return GeneralDecimal(value, 15);
}

std::string FormatFileInt(std::int64_t value)
{
    // A 64-bit integer needs at most 20 characters with its sign, so the conversion cannot run out
    // of room.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}
