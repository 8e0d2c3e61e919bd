/*
 * Turns button presses and menu choices into changes of the timer's enabled flag, the playback
 * state and the display setting.
 */
#include "app/transport.h"

#include "shared/interfaces.h"
#include "shared/sharedstate.h"

void PressTransportButton(std::int16_t index, PlaybackState& playback, TimerSwitch& timer)
{
    if (!playback.SceneLoaded)
        return;
    switch (index) {
    case kPlay:
        timer.setEnabled(true);
        playback.Direction = 1;
        break;
    case kPause:
        // A toggle: a second press resumes in whatever Direction was set before.
        timer.setEnabled(!timer.enabled());
        break;
    case kReverse:
        timer.setEnabled(true);
        playback.Direction = -1;
        break;
    default:
        break;
    }
}

void PressStop(PlaybackState& playback, TimerSwitch& timer, DrawingArea& picmain)
{
    picmain.clear();
    picmain.refresh();
    timer.setEnabled(false);
    // From here the three buttons handled above return early until SceneLoaded is set again.
    playback.SceneLoaded = false;
    playback.Direction = 1;
}

void ChooseDisplayMode(std::int16_t index, SimulationSettings& settings, ModeMenu& menu)
{
    menu.CheckModeMenu(index);
    settings.DisplayMode = static_cast<DisplayMode>(index);
}
