#pragma once

#include <string>

// Decimal numbers in the C notation (a point, never a comma) whatever the
// user's locale, for files, labels and reports.

// The longest prefix of [first, last) that is a decimal number, as
// std::from_chars reads it (no leading '+', no blanks). Returns the end of
// what was read, `first` when nothing was; `value` is left alone then. Out of
// range values are not read either.
const char* ParseDecimal(const char* first, const char* last, double& value);
// The same, telling a number beyond a double's range apart: then it returns
// the end of the number, sets outOfRange and leaves `value` alone.
const char* ParseDecimal(const char* first, const char* last, double& value, bool& outOfRange);

// The shortest text that reads back as the same value.
std::string ShortestDecimal(double value);
std::string ShortestDecimal(float value);

// Exactly `decimals` digits after the point, as printf's %.*f writes them.
std::string FixedDecimal(double value, int decimals);

// At most `significant` digits, in fixed or scientific notation as printf's
// %g chooses, no trailing zeros.
std::string GeneralDecimal(double value, int significant);
