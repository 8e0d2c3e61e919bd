#pragma once

#include "framelight.h"
#include "framesolid.h"

#include "render/camera.h"
#include "shared/sharedstate.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>

class FrameRenderer;
struct SharedState;
struct World;
class PathFlight;
struct AVFrame;

struct AvFrameFree {
    void operator()(AVFrame* frame) const;
};
using AvFramePtr = std::unique_ptr<AVFrame, AvFrameFree>;

// What a worker makes of one frame: a file's bytes, a picture for the
// contact sheet, the pixels for an encoder; each only when asked for.
struct FrameProduct {
    QByteArray bytes;
    QImage picture;
    AvFramePtr video;
};

struct FlightWork {
    const SharedState* start = nullptr; // the flight before its first tick
    int scale = 1;
    int fps = kTicksPerSecond;
    int frames = 0; // of the whole flight
    int every = 1;  // only frames every, 2 x every, ... are made
    int jobs = 1;
    FrameLight light;
    CameraView view;
    const World* world = nullptr; // flown instead of start's scene, shared by every worker
    FrameSolid solid;             // how the world's faces are drawn
    const PathFlight* path = nullptr; // with a world: flown freely by it, shared likewise
    // The most frames made and not yet taken, those being made included;
    // 0: twice the jobs. No more workers than this are started.
    int ahead = 0;
};

// Runs on worker number `worker` (0 to jobs - 1) once its renderer has drawn
// frame `frame`: fills the product.
using MakeFrame =
    std::function<void(int worker, const FrameRenderer& renderer, int frame, FrameProduct& product)>;
// Runs on the calling thread, in flight order; false stops the flight.
using TakeFrame = std::function<bool(int frame, FrameProduct& product)>;

// The frames asked for, made on work.jobs threads, each with a renderer of
// its own, and handed to `take` in order. The workers run at most
// work.ahead frames ahead of `take`, so that memory stays bounded however
// long the flight.
// Returns false when `take` stopped it.
bool RunFlight(const FlightWork& work, const MakeFrame& make, const TakeFrame& take);

// The cores this machine offers, at least one.
int AvailableCores();
