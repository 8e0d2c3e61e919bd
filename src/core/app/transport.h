#pragma once

#include "shared/interfaces.h"

#include <cstdint>

struct PlaybackState;
struct SimulationSettings;

// The transport lives in three values: the timer's enabled flag, SceneLoaded
// and Direction. Nothing else records whether the flight plays.

enum TransportButton : std::int16_t { kPlay = 0, kPause = 1, kReverse = 2 };

// ">", "II" and "<": without a loaded scene they do nothing.
void PressTransportButton(std::int16_t index, PlaybackState& playback, TimerSwitch& timer);

// "■": black picture, timer off, no scene, forwards. The scene model stays.
void PressStop(PlaybackState& playback, TimerSwitch& timer, DrawingArea& picmain);

// Shows from the next tick; nothing is redrawn here.
void ChooseDisplayMode(std::int16_t index, SimulationSettings& settings, ModeMenu& menu);

// Pauses the flight around a modal box: the timer is off while the box is
// open and gets back the state it had before.
template <typename ShowModal>
void ShowModalPaused(TimerSwitch& timer, bool& timerWasEnabled, ShowModal&& showModal)
{
    timerWasEnabled = timer.enabled();
    timer.setEnabled(false);
    showModal();
    timer.setEnabled(timerWasEnabled);
}
