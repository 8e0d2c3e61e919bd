#pragma once

#include <cstdint>
#include <string>

struct AppVersion;

// "Orvane  Ver 0.7.0": two blanks before "Ver", plain decimal numbers.
std::string VersionLine(const AppVersion& version);

// Mouse-down bits as the About box receives them.
enum MouseButtonBit : std::int16_t { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
enum ShiftBit : std::int16_t { kShiftKey = 1, kCtrlKey = 2, kAltKey = 4 };

// The maker's message answers a right click with Ctrl and Alt held, Shift not.
bool IsHiddenMessageGesture(std::int16_t button, std::int16_t shift);
