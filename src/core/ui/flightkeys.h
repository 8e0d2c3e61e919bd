#pragma once

// The flight keys: while the picture has the focus each key presses one of
// the transport buttons, as a click on it does, so that a flight can be
// steered without the mouse. Each front end names its own key codes; which
// key presses which button is decided here, once.

#include "ui/frmmainui.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

enum class FlightKey { Space, Right, Left, Escape };

struct FlightKeyRow {
    FlightKey key;
    std::string_view control;      // the button it presses, as kFrmmainControls names it
    std::int16_t index = kNoIndex;
};

inline constexpr std::array<FlightKeyRow, 4> kFlightKeys{{
    {FlightKey::Space, "CmdCtrl", 1},  // "II"
    {FlightKey::Right, "CmdCtrl", 0},  // ">"
    {FlightKey::Left, "CmdCtrl", 2},   // "<"
    {FlightKey::Escape, "CmdStop"},    // "■"
}};

// The transport button that the key presses.
constexpr const ControlRow& FlightKeyButton(FlightKey key)
{
    for (const FlightKeyRow& row : kFlightKeys) {
        if (row.key == key)
            return FrmmainControl(row.control, row.index);
    }
    throw std::out_of_range("no such flight key");
}
