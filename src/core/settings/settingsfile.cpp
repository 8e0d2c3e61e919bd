/*
 * Loads and saves three settings as one comma-separated line: Beta, the step and the display mode,
 * in that order. Loading does not report failure: defaults are set first, readFields overwrites
 * them field by field, and an unacceptable value falls back to its own default or is moved down to
 * the grid of the option bars. Saving replaces the file, and SaveSettingsAtUnload turns an
 * exception from it into a message and a return code.
 */
#include "settings/settingsfile.h"

#include "io/refusaltext.h"
#include "io/fieldreader.h"
#include "io/numbertext.h"
#include "io/filereplacer.h"
#include "io/paths.h"
#include "settings/optionscale.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"
#include "ui/uitext.h"

#include <cmath>
#include <exception>
#include <fstream>
#include <system_error>

namespace {

bool isWhole(double v) { return v == std::trunc(v); }

void setDefaults(SimulationSettings& s)
{
    s.Beta = kDefaultBeta;
    s.StepDx = kDefaultStepDx;
    s.DisplayMode = kDefaultDisplayMode;
}

// Values between grid points go down to the next one: 0.37 * 20 is 7.4, so position 7 and 0.35.
// Below 0.05 that would give 0, which is outside the allowed range, so 0.03 becomes 0.05 instead.
double betaFrom(const Field& f)
{
    const double v = f.value;
    // Written as a negated range so that a NaN, which fails both comparisons, also gets the
    // default.
    if (!f.isNumeric() || !(v > 0.0 && v < 1.0))
        return kDefaultBeta;
    if (isWhole(kBetaPositionsPerUnit * v))
        return v;
    const double snapped = BetaOfPosition(static_cast<int>(std::trunc(kBetaPositionsPerUnit * v)));
    return snapped == 0.0 ? BetaOfPosition(kBetaBarMinimum) : snapped;
}

// Unlike Beta, 0 is accepted and kept. A step of 12 gives 2.4, so position 2 and a step of 10; one
// above 100 gets the default and is not clamped.
std::int16_t stepFrom(const Field& f)
{
    const double v = f.value;
    if (!f.isNumeric() || !(v >= 0.0 && v <= kLargestStepDx))
        return kDefaultStepDx;
    // Only accepted values are converted, so the cast cannot overflow.
    if (isWhole(v / kStepPerPosition))
        return static_cast<std::int16_t>(v);
    return StepOfPosition(static_cast<int>(std::trunc(v / kStepPerPosition)));
}

DisplayMode modeFrom(const Field& f)
{
    const double v = f.value;
    // The range is tested before the cast, and a fraction such as 1.5 yields the default, not the
    // mode below it.
    if (f.isNumeric() && v >= DisplayModeIndex(kFirstDisplayMode)
        && v <= DisplayModeIndex(kLastDisplayMode) && isWhole(v))
        return static_cast<DisplayMode>(v);
    return kDefaultDisplayMode;
}

// Each value keeps the default that setDefaults gave it when the file ends
// before its field. Refused when the file is broken.
Status readFields(SimulationSettings& s, FieldReader& reader)
{
    using Store = void (*)(SimulationSettings&, const Field&);
    // The order here is the order of the fields in the file and must match FormatSettingsLine.
    const Store stores[] = {
        [](SimulationSettings& to, const Field& f) { to.Beta = betaFrom(f); },
        [](SimulationSettings& to, const Field& f) { to.StepDx = stepFrom(f); },
        [](SimulationSettings& to, const Field& f) { to.DisplayMode = modeFrom(f); },
    };
    for (const Store store : stores) {
        const Result<bool> end = reader.atEnd();
        if (!end)
            return end.refusal();
        if (*end)
            return {};
        const Result<Field> field = reader.read();
        if (!field)
            return field.refusal();
        store(s, *field);
    }
    return {};
}

} // namespace

void LoadSettings(SimulationSettings& settings, const std::string& settingsPath)
{
    // Set before the early returns, so that a file that is absent or cannot be opened still leaves
    // usable values.
    setDefaults(settings);
    const auto path = PathFromUtf8(settingsPath);
    if (!IsListedOrdinaryFile(path))
        return;
    std::ifstream in(SystemFilePath(path), std::ios::binary);
    if (!in)
        return;
    LoadSettingsFrom(settings, in);
}

void LoadSettingsFrom(SimulationSettings& settings, std::istream& in)
{
    setDefaults(settings);
    FieldReader reader(in);
    // Fields ahead of the broken one have already been stored, so they are reset too.
    if (!readFields(settings, reader))
        setDefaults(settings); // a broken file yields the defaults for all three
}

std::string FormatSettingsLine(const SimulationSettings& settings)
{
    return FormatFileDouble(settings.Beta) + ',' + FormatFileInt(settings.StepDx) + ','
        + FormatFileInt(DisplayModeIndex(settings.DisplayMode)) + "\r\n";
}

void SaveSettings(const SimulationSettings& settings, const std::string& settingsPath)
{
    WriteFileReplacing(PathFromUtf8(settingsPath), FormatSettingsLine(settings));
}

// Returns 0 when the settings were saved and 1 after showing why they were not.
int SaveSettingsAtUnload(const SimulationSettings& settings, const std::string& settingsPath,
                         MessageSink& messages)
{
    // The windows speak Japanese: the reason too.
    std::string description;
    try {
        SaveSettings(settings, settingsPath);
        // The handlers go from specific to general: std::exception is a base of the other two and
        // would hide them if it came first.
        return 0;
    } catch (const std::system_error& error) {
        // The system's words alone: what() adds the program's own, in English,
        // and may name the temporary file instead of this one.
        description = SystemWords(error.code(), Language::Japanese);
    } catch (const std::bad_alloc&) {
        // A bad_alloc carries no error code, so the matching standard one is made to get the
        // system's wording.
        description = SystemWords(std::make_error_code(std::errc::not_enough_memory), Language::Japanese);
    } catch (const std::exception&) {
        description = kUnknownFailureMessage;
    }
    messages.showMessage(std::string(kSettingsSaveFailedMessage) + '\n' + settingsPath
                         + RefusalJoint(Language::Japanese) + description);
    return 1;
}
