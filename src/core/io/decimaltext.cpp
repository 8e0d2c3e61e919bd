#include "io/decimaltext.h"

#include <algorithm>
#include <array>
#include <charconv>

// Where the standard library lacks the floating-point conversions of
// <charconv> (the WebAssembly build's), the C library's take their place:
// there it is musl, whose conversions know no locale.
#if defined(__cpp_lib_to_chars)

namespace {

// The longest prefix of [first, last) that is a decimal number: the end of
// what was read, `first` when nothing was. A number beyond a double's range
// is read to its end with outOfRange set and `value` left alone.
const char* scanDecimal(const char* first, const char* last, double& value, bool& outOfRange)
{
    const auto [end, ec] = std::from_chars(first, last, value);
    outOfRange = ec == std::errc::result_out_of_range;
    return ec == std::errc() || outOfRange ? end : first;
}

} // namespace

std::string ShortestDecimal(double value)
{
    std::array<char, 40> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string ShortestDecimal(float value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string FixedDecimal(double value, int decimals)
{
    // A double's integer part has at most 309 digits.
    std::string text(320 + static_cast<std::size_t>(std::max(0, decimals)), '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

std::string GeneralDecimal(double value, int significant)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, significant);
    return std::string(buffer.data(), result.ptr);
}

#else

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string_view>

namespace {

// What std::from_chars takes in its general format: a sign only as '-', no
// hexadecimal, "inf", "infinity" and "nan" in any case.
bool startsAsDecimal(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto c = static_cast<unsigned char>(text.front());
    if (std::isdigit(c))
        return !(text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'));
    return c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

const char* scanDecimal(const char* first, const char* last, double& value, bool& outOfRange)
{
    outOfRange = false;
    const std::string_view view(first, static_cast<std::size_t>(last - first));
    if (!startsAsDecimal(view)) {
        // "0x1A" is the number 0 followed by text, as from_chars reads it.
        const std::size_t zero = view.front() == '-' ? 1 : 0;
        if (view.size() > zero + 1 && view[zero] == '0') {
            value = zero ? -0.0 : 0.0;
            return first + zero + 1;
        }
        return first;
    }
    const std::string text(view); // strtod needs the end marked
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return first;
    // Out of range, too large or too small: from_chars takes the number but not its value.
    if (errno == ERANGE && (std::isinf(v) || v == 0.0)) {
        outOfRange = true;
        return first + (end - text.c_str());
    }
    value = v;
    return first + (end - text.c_str());
}

} // namespace

namespace {

// The fewest significant digits that read back as the value, then in fixed
// notation or scientific, whichever is shorter (fixed when they tie), as
// std::to_chars writes them.
template <typename Number, typename Read>
std::string shortestOf(Number value, int mostDigits, Read read)
{
    if (!std::isfinite(value)) {
        std::array<char, 8> text{};
        std::snprintf(text.data(), text.size(), "%g", static_cast<double>(value));
        return text.data();
    }
    std::array<char, 48> scientific{};
    int digits = 1;
    for (; digits < mostDigits; ++digits) {
        std::snprintf(scientific.data(), scientific.size(), "%.*e", digits - 1,
                      static_cast<double>(value));
        if (read(scientific.data()) == value)
            break;
    }
    std::snprintf(scientific.data(), scientific.size(), "%.*e", digits - 1,
                  static_cast<double>(value));
    const char* e = std::strchr(scientific.data(), 'e');
    const int exponent = std::atoi(e + 1);
    std::array<char, 400> fixed{};
    std::snprintf(fixed.data(), fixed.size(), "%.*f", std::max(0, digits - 1 - exponent),
                  static_cast<double>(value));
    const std::string fixedText = fixed.data();
    const std::string sciText = scientific.data(); // both write two exponent digits at least
    return fixedText.size() <= sciText.size() ? fixedText : sciText;
}

} // namespace

std::string ShortestDecimal(double value)
{
    return shortestOf(value, 17, [](const char* t) { return std::strtod(t, nullptr); });
}

std::string ShortestDecimal(float value)
{
    return shortestOf(value, 9, [](const char* t) { return std::strtof(t, nullptr); });
}

std::string FixedDecimal(double value, int decimals)
{
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    text.pop_back();
    return text;
}

std::string GeneralDecimal(double value, int significant)
{
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.*g", significant, value);
    return buffer.data();
}

#endif

Result<double> ParseDecimal(std::string_view text)
{
    const char* last = text.data() + text.size();
    double value = 0.0;
    bool outOfRange = false;
    if (text.empty() || scanDecimal(text.data(), last, value, outOfRange) != last)
        return Refusal(Refused::NotADecimal);
    if (outOfRange)
        return Refusal(Refused::DecimalOutOfRange);
    return value;
}
