#pragma once

#include "io/result.h"
#include "render/projection.h"
#include "shared/sharedstate.h"

class Camera;

#include <string_view>

// What the traveller sees of one scene point, without drawing anything.

// Why a point's image is drawn or not, by the rules of the frame.
enum class ProbeSight {
    Drawn,
    Beyond32000,  // a coordinate beyond the line output's limit
    BehindViewer, // seen behind the traveller (classical: z <= 0)
    OnCone,       // seen at exactly 90°, where the projection has no value
};

struct ProbeImage {
    ProbeSight sight = ProbeSight::Drawn;
    bool exists = false; // false behind the viewer and on the cone: no position
    double x = 0.0, y = 0.0; // centre-relative pixels
    double pictureX = 0.0, pictureY = 0.0;
    bool inPicture = false; // drawn, and within the picture's pixels rather than beyond its edges
    bool drawn() const { return sight == ProbeSight::Drawn; }
};

struct ProbeReport {
    double R = 0.0;
    double thetaDeg = 0.0;     // from the direction of travel, scene frame
    double thetaSeenDeg = 0.0; // as the traveller sees it
    double doppler = 0.0;
    double temperatureSeen = 0.0; // kelvin
    double searchlight = 0.0;     // D⁴
    ProbeImage relativistic;
    ProbeImage classical;
};

// "X,Y,Z" as ReadThreeNumbers takes it (a number beyond a double's range is
// refused as out of range). A point on the z axis is refused: the program's
// scenes never hold one, and it has no direction across the picture.
Result<ProbeReport> ProbePoint(std::string_view point, const SimulationSettings& settings,
                               double temperature);

// What the picture shows at one of its pixels: the angle from the direction
// of travel the light is seen at (θ′), the scene-frame angle it comes from
// (θ), and the Doppler factor D of that light.
struct ViewProbe {
    double thetaSeenDeg = 0.0;
    double thetaDeg = 0.0;
    double doppler = 0.0;
};
// The angles are from `heading`, the direction of travel (unit).
ViewProbe ProbeView(const Camera& camera, const SimulationSettings& settings, double x, double y,
                    const Vec3& heading = kFlightDirection);
// The same for the light seen along the unit direction `seen`, wherever the
// picture shows it, or whether it does at all.
ViewProbe ProbeSeen(const SimulationSettings& settings, const Vec3& seen,
                    const Vec3& heading = kFlightDirection);
