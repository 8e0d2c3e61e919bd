#include "flightclock.h"

#include "renderoptions.h"

FramePosition PositionOfFrame(int frame, int fps)
{
    const int fifths = frame * kWindowFps; // in ticks / fps
    return {fifths / fps, fifths % fps, fps};
}
