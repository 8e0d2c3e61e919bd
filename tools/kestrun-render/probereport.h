#pragma once

#include <string>

struct ProbeReport;

// The probe's report as the tool prints it.

// One "name: value" line per quantity, six significant digits.
std::string ProbeText(const ProbeReport& report);
// One JSON object on one line, every number at full precision, the positions
// null where the image does not exist.
std::string ProbeJson(const ProbeReport& report);
