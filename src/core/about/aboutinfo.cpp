/*
 * Formats the version text and tests the About box's mouse gesture.
 */
#include "about/aboutinfo.h"

#include "app/appinfo.h"

std::string VersionLine(const AppVersion& version)
{
    return std::string(kAppTitle) + "  Ver " + std::to_string(version.major) + '.'
        + std::to_string(version.minor) + '.' + std::to_string(version.revision);
}

bool IsHiddenMessageGesture(std::int16_t button, std::int16_t shift)
{
    // Exact match: adding Shift gives 7, not 6, and fails.
    return shift == (kCtrlKey | kAltKey) && button == kRightButton;
}
