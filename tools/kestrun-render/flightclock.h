#pragma once

// Where the frames of a video fall in the flight. The window shows a frame
// per tick, kTicksPerSecond a second; at F frames a second frame k shows the
// flight k x kTicksPerSecond / F ticks along, so that the speed stays the
// window's. Whole
// numbers only, so that every thread places a frame alike.
struct FramePosition {
    int ticks; // whole ticks flown
    int part;  // then part / parts of the next tick
    int parts;

    double fraction() const { return static_cast<double>(part) / parts; }
    friend bool operator==(const FramePosition&, const FramePosition&) = default;
};

// Frames 1, 2, ... at `fps`; frame 1 is the first after the start.
FramePosition PositionOfFrame(int frame, int fps);
