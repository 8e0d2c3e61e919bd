#pragma once

#include "flight/traveller.h"
#include "io/result.h"
#include "light/lightscale.h"
#include "render/camera.h"
#include "shared/sharedstate.h"
#include "solid/solidmode.h"
#include "world/placement.h"
#include "world/world.h"

#include <optional>
#include <string>
#include <string_view>

// The lab's whole view, as its page keeps it and as its address holds it:
// "scene=tunnel&beta=0.8&at=600&mode=2&colour=plain&yaw=0&pitch=0&zoom=1&play=0".
// The window after k ticks at step dx shows at = k dx. A shipped world is
// named by "world=city" in place of the scene, followed by its placement,
// "scale=1&move=0,0,0&ahead=0&fit=0&up=y&turn=0,0,0", as kestrun-render's
// --world-scale, --world-move, --world-ahead, --world-fit, --world-up and
// --world-turn (yaw, pitch, roll) place it. Its edges, when not every edge
// of its faces, follow as "edges=creases&crease=30", as --world-edges and
// --world-crease choose them.
struct LabView {
    std::string scene = "tunnel"; // a shipped scene's name, or a shipped world's
    bool world = false;           // the name is a world's: a world and a scene may share one
    // The flying world's placement. Written with a world's name, and beside a
    // scene's when not the default: a world of the user's own is no address,
    // the last shipped scene stands for it, and its placement goes along.
    WorldPlacement placement;
    // The world's edges: every edge of its faces or only its creases, at the
    // crease angle. Each key is written only when not the default, so that
    // every address of a world with all its edges stays as it was.
    WorldEdges edges;
    double beta = 0.5;
    double at = 0.0; // scene units flown
    int mode = DisplayModeIndex(DisplayMode::Both); // as the settings file stores it
    LightOptions light;
    CameraView camera;
    // How a world's faces are drawn; written only when drawn solid, so that
    // every address of lines stays as it was.
    SolidMode solid = SolidMode::None;
    bool play = true;
    // Flying freely: where the traveller is, its velocity and its clocks
    // ("fly=X,Y,Z&velocity=X,Y,Z&t=&tau=&path=", the velocity as γβ so that
    // any speed below light is written); unset: the straight flight along +z.
    std::optional<Traveller> traveller;
    double thrust = 0.5; // the proper acceleration W and S give, c per second
    // A picture fixed at width x height CSS pixels; unset: it fills the page.
    std::optional<int> width, height;
    friend bool operator==(const LabView&, const LabView&) = default;
};

// The lab's ranges: β up to 0.99 (γ 7.1), far beyond the window's 0.95.
inline constexpr double kLabMaxBeta = 0.99;
inline constexpr double kLabBetaStep = 0.01;
inline constexpr double kLabMaxSpeed = 1000.0;   // scene units a second
inline constexpr double kLabDefaultSpeed = 100.0; // the window's 20 per 200 ms
inline constexpr double kLabMaxFlown = 1e6;
// Free flight: light covers this many scene units a second, so that β 0.5
// moves as the default speed; thrust from 0.05 to 5 c a second.
inline constexpr double kLabLightSpeed = 200.0;
inline constexpr double kLabMinThrust = 0.05;
inline constexpr double kLabMaxThrust = 5.0;
inline constexpr int kLabMinPicture = 60;
inline constexpr int kLabMaxPicture = 4096;
// A scene file is read no further: 99 segments of six fields of at most 4096
// bytes each fit well within it, so a huge file costs the page nothing.
inline constexpr double kLabMostSceneBytes = 4 * 1024 * 1024;
// The picture's device pixels: a side at most this long, and this many in
// all (32 MB of RGBA, held twice, by the core and by the canvas), whatever
// size and device-pixel ratio ask for more.
inline constexpr int kLabMaxDeviceSide = 4096;
inline constexpr double kLabMaxDevicePixels = 4096.0 * 2048.0;

// Every range and step of the page's controls, as the page builds them.
struct LabLimits {
    double maxBeta = kLabMaxBeta;
    double betaStep = kLabBetaStep;
    double maxSpeed = kLabMaxSpeed;
    double speedStep = 10.0;
    double defaultSpeed = kLabDefaultSpeed;
    double flownStep = 1.0;
    double maxYaw = 180.0;
    double maxPitch = kMaxPitchDeg;
    double minZoom = kMinZoom;
    double maxZoom = kMaxZoom;
    double zoomStep = 0.05;
    double lowestTemperature = kLowestTemperature;
    double highestTemperature = kHighestTemperature;
    double temperatureStep = 100.0;
    double mostSceneBytes = kLabMostSceneBytes;
    double minThrust = kLabMinThrust;
    double maxThrust = kLabMaxThrust;
    double thrustStep = 0.05;
};

// The distance flown's control: from a little behind the start to a little
// beyond the farthest sample, in whole hundreds.
struct LabRange {
    double low = 0.0;
    double high = 0.0;
};
LabRange LabFlownRange(double sceneDepth);

// The device pixels of a picture of cssWidth x cssHeight CSS pixels at
// `ratio` device pixels to the CSS pixel: as asked, or, where that is more
// than kLabMaxDeviceSide a side or kLabMaxDevicePixels in all, scaled down in
// proportion until it is not (`bounded` then says so). At least 1 x 1.
struct LabDevicePicture {
    int width = 1;
    int height = 1;
    bool bounded = false;
};
LabDevicePicture LabDevicePictureOf(double cssWidth, double cssHeight, double ratio);

// The view an address describes, starting from the defaults: a key the lab
// does not know is ignored, a value that is not a number or out of range is
// clamped to the range or left at its default; never an error.
LabView ParseLabView(std::string_view hash, const LabView& defaults = {});

// The address of a view, every key in a fixed order; ParseLabView reads it
// back to the same view.
std::string LabViewHash(const LabView& view);

// β kept within 0 to kLabMaxBeta on its grid of 0.01.
double LabBeta(double beta);

// The edges as the page's controls give them: the crease angle within 0 to
// 180 degrees, and the default one where the control holds no number.
WorldEdges LabEdges(bool creasesOnly, double creaseDegrees);

// A world's move as the address and the page's control write it, "X,Y,Z"
// as ReadThreeNumbers takes it (and --world-move), or its refusal.
Result<Vec3> ParseLabMove(std::string_view text);
std::string LabMoveText(const Vec3& move);
