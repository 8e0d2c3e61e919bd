#pragma once

#include <cstdint>
#include <string>

// Numbers as the files store them: invariant notation, point as decimal
// separator, whatever the user's locale.

// At most 15 significant digits, no trailing zeros: 0.05, 0.1, 0.95.
std::string FormatFileDouble(double value);

std::string FormatFileInt(std::int64_t value);
