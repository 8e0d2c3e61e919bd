#pragma once

#include "io/result.h"

#include <string>
#include <string_view>

// Decimal numbers in the C notation (a point, never a comma) whatever the
// user's locale, for files, labels and reports.

// The whole text as one decimal number, as std::from_chars reads it (no
// leading '+', no blanks, "inf" and "nan" taken). Refused as
// Refused::NotADecimal when it is not one, as Refused::DecimalOutOfRange when
// it is a number beyond a double's range ("1e400", "1e-400").
Result<double> ParseDecimal(std::string_view text);

// The shortest text that reads back as the same value.
std::string ShortestDecimal(double value);
std::string ShortestDecimal(float value);

// Exactly `decimals` digits after the point, as printf's %.*f writes them.
std::string FixedDecimal(double value, int decimals);

// At most `significant` digits, in fixed or scientific notation as printf's
// %g chooses, no trailing zeros.
std::string GeneralDecimal(double value, int significant);
