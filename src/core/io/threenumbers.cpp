/*
 * Splits a text at its commas and reads each trimmed field as a double, answering with the array
 * or with the first refusal met.
 */
#include "io/threenumbers.h"

#include "io/decimaltext.h"

#include <cmath>
#include <string>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

Result<std::array<double, 3>> ReadThreeNumbers(std::string_view text)
{
    std::array<double, 3> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::size_t comma = text.find(',');
        const bool last = i + 1 == numbers.size();
        // The first two fields must be followed by a comma and the third must not: "1,2" is
        // refused at i = 1, "1,2,3,4" at i = 2.
        if ((comma == std::string_view::npos) != last)
            return Refusal(Refused::NotThreeNumbers);
        const std::string_view field = trimmed(text.substr(0, comma));
        const Result<double> value = ParseDecimal(field);
        if (!value)
            return value.refusal().kind() == Refused::DecimalOutOfRange
                ? Refusal(Refused::NumberOutOfRange, {std::string(field)})
                : Refusal(Refused::NotThreeNumbers);
        // ParseDecimal's success is not taken as proof of a finite value, which callers rely on.
        if (!std::isfinite(*value))
            return Refusal(Refused::NotThreeNumbers);
        numbers[i] = *value;
        text = last ? std::string_view() : text.substr(comma + 1);
    }
    return numbers;
}
