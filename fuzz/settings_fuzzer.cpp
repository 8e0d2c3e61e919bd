// Reads arbitrary bytes as the settings file's content and checks that the
// values are on the dialog's grids and survive being written and read again.

#include "fuzzcheck.h"

#include "settings/optionscale.h"
#include "settings/settingsfile.h"
#include "shared/sharedstate.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

void checkOnTheGrids(const SimulationSettings& s)
{
    const double steps = kBetaPositionsPerUnit * s.Beta;
    FuzzCheck(s.Beta >= BetaOfPosition(kBetaBarMinimum) - 1e-12
                  && s.Beta <= BetaOfPosition(kBetaBarMaximum) + 1e-12,
              "Beta in 0.05..0.95");
    FuzzCheck(std::abs(steps - std::round(steps)) < 1e-9, "Beta a whole number of 0.05 steps");
    FuzzCheck(s.StepDx >= 0 && s.StepDx <= kLargestStepDx && s.StepDx % kStepPerPosition == 0,
              "StepDx a multiple of 5 in 0..100");
    FuzzCheck(s.DisplayMode >= kFirstDisplayMode && s.DisplayMode <= kLastDisplayMode,
              "DisplayMode in 0..2");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    SimulationSettings read;
    LoadSettingsFrom(read, file);
    checkOnTheGrids(read);

    // A Beta one unit in the last place off the grid (0.44999999999999996)
    // passes the reader's whole-number test, and its 15 digits read back as
    // the grid value: Beta comes back within the tolerance, the rest exactly,
    // and from the first save on the line no longer changes.
    const std::string line = FormatSettingsLine(read);
    std::istringstream saved(line);
    SimulationSettings reread;
    LoadSettingsFrom(reread, saved);
    FuzzCheck(std::abs(reread.Beta - read.Beta) < 1e-9, "Beta survives a save");
    FuzzCheck(reread.StepDx == read.StepDx, "StepDx survives a save");
    FuzzCheck(reread.DisplayMode == read.DisplayMode, "DisplayMode survives a save");
    FuzzCheck(FormatSettingsLine(reread) == line, "a saved line reads back to itself");
    return 0;
}
