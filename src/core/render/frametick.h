#pragma once

struct SharedState;
class DrawingArea;

// One tick of the flight: move every sample by Direction x StepDx along z,
// clear the picture, draw it in the current display mode and refresh it.
void AdvanceFrame(SharedState& state, DrawingArea& picmain);
