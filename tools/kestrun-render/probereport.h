#pragma once

#include <string>

struct ProbeReport;

// The face of a world the probed point's direction shows, when the world is
// drawn shaded: its part's names as the file gives them (empty where it
// gives none), how far along the ray it lies, and whether it stands before
// the point and so hides it.
struct ProbeFace {
    bool hit = false; // false: the ray meets no face
    std::string object;
    std::string group;
    std::string material;
    double distance = 0.0;
    bool hidesPoint = false;
};

// The probe's report as the tool prints it, with the face when one is given.

// One "name: value" line per quantity, six significant digits.
std::string ProbeText(const ProbeReport& report, const ProbeFace* face = nullptr);
// One JSON object on one line, every number at full precision, the positions
// null where the image does not exist, the face null where the ray meets none.
std::string ProbeJson(const ProbeReport& report, const ProbeFace* face = nullptr);
