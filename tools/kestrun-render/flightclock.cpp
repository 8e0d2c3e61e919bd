/*
 * Splits a frame's time into whole ticks and an integer remainder.
 */
#include "flightclock.h"

#include "shared/sharedstate.h"

FramePosition PositionOfFrame(int frame, int fps)
{
    const int scaled = frame * kTicksPerSecond; // in ticks / fps
    return {scaled / fps, scaled % fps, fps};
}
