/*
 * Works out what the traveller sees of one scene point, or along one direction of view. ProbePoint
 * goes forward: it parses the text, refuses points it cannot measure, then fills in the angles,
 * the Doppler factor and both images, whose positions are judged by the same rules in place.
 * ProbeSeen goes backward, from the seen direction to the scene-frame angle, and ProbeView reaches
 * it through the camera's direction for a pixel. Both ways take D from the scene-frame cosine, not
 * the seen one.
 */
#include "light/probe.h"

#include "io/threenumbers.h"
#include "light/doppler.h"
#include "render/camera.h"
#include "render/lineoutput.h"
#include "render/projection.h"
#include "shared/picturesize.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

Result<Vec3> parsePoint(std::string_view text)
{
    const Result<std::array<double, 3>> read = ReadThreeNumbers(text);
    if (!read)
        return read.refusal().kind() == Refused::NotThreeNumbers
            ? Refusal(Refused::PointIsNotThreeNumbers, {std::string(text)})
            : read.refusal().placed(Refused::AtPoint, {std::string(text)});
    const std::array<double, 3>& xyz = *read;
    return Vec3{xyz[0], xyz[1], xyz[2]};
}

bool withinLimit(double x, double y) { return x <= kMaxCoordinate && y <= kMaxCoordinate; }

void place(ProbeImage& image, double x, double y)
{
    image.exists = std::isfinite(x) && std::isfinite(y);
    image.x = x;
    image.y = y;
    image.pictureX = x + kPictureCentreX;
    image.pictureY = y + kPictureCentreY;
    // The limit is tested on the centre-relative coordinates. A position that overflowed counts as
    // beyond it too, with exists left false.
    image.sight = image.exists && withinLimit(x, y) ? ProbeSight::Drawn : ProbeSight::Beyond32000;
    image.inPicture = image.drawn() && image.pictureX >= 0.0 && image.pictureX < kPictureSize.width
        && image.pictureY >= 0.0 && image.pictureY < kPictureSize.height;
}

// As the frame projects a sample: the reader's radius and direction, then the
// projection's own formula.
ProbeImage relativisticImage(const Vec3& p, double r, double R,
                             const SimulationSettings& settings)
{
    ProbeImage image;
    const SeenDirection seen = SeenDirectionOf(r, p.z, R, settings);
    if (seen.along <= 0.0) {
        // Returning before place leaves exists false and the position at zero.
        image.sight = seen.along < 0.0 ? ProbeSight::BehindViewer : ProbeSight::OnCone;
        return image;
    }
    const double t = seen.across / seen.along;
    // The point's direction across the picture, 100 pixels long, times the tangent of the seen
    // angle: x = 3, y = 4 gives (60 t, 80 t). It needs r above zero, which ProbePoint has checked.
    place(image, (p.x * 100.0 / r) * t, (p.y * 100.0 / r) * t);
    return image;
}

ProbeImage classicalImage(const Vec3& p)
{
    ProbeImage image;
    if (!(p.z > 0.0)) {
        image.sight = ProbeSight::BehindViewer;
        return image;
    }
    const PicturePoint at = ClassicalImageOf(p);
    place(image, at.x, at.y);
    return image;
}

} // namespace

Result<ProbeReport> ProbePoint(std::string_view text, const SimulationSettings& settings,
                               double temperature)
{
    const Result<Vec3> parsed = parsePoint(text);
    if (!parsed)
        return parsed.refusal();
    const Vec3& p = *parsed;
    const double r = std::sqrt(p.x * p.x + p.y * p.y);
    const double R = std::sqrt(r * r + p.z * p.z);
    // Finite coordinates can still fail here, as squares overflow from about 1.3e154 on.
    if (!std::isfinite(R))
        return Refusal(Refused::PointTooFarAway, {std::string(text)});
    // Squares that underflow to zero also end here, so a point extremely close to the axis is
    // refused like one on it.
    if (r == 0.0)
        return Refusal(Refused::PointOnTheZAxis, {std::string(text)});

    ProbeReport report;
    report.R = R;
    const double cosTheta = std::clamp(p.z / R, -1.0, 1.0);
    report.thetaDeg = std::acos(cosTheta) * kDegreesPerRadian;
    const SeenDirection seen = SeenDirectionOf(r, p.z, R, settings);
    // atan2 needs no division, so angles of 90° and more, where along is zero or negative, come
    // out as well.
    report.thetaSeenDeg = std::atan2(seen.across, seen.along) * kDegreesPerRadian;
    report.doppler = DopplerFactor(cosTheta, settings);
    report.temperatureSeen = temperature * report.doppler;
    report.searchlight = SearchlightFactor(report.doppler);
    report.relativistic = relativisticImage(p, r, R, settings);
    report.classical = classicalImage(p);
    return report;
}

ViewProbe ProbeView(const Camera& camera, const SimulationSettings& settings, double x, double y,
                    const Vec3& heading)
{
    return ProbeSeen(settings, camera.directionAt(x, y), heading);
}

ViewProbe ProbeSeen(const SimulationSettings& settings, const Vec3& seen, const Vec3& heading)
{
    // Both vectors have to be of unit length for the dot product to be a cosine; the clamp only
    // absorbs rounding, which could otherwise make acos return no number. At Beta 0.8 a cosSeen of
    // 0.8 turns back to cosTheta 0: light seen at about 36.9° left its point at 90°.
    const double cosSeen = std::clamp(dot(seen, heading), -1.0, 1.0);
    // The aberration turned back: the direction the light left the scene point in.
    const double cosTheta =
        std::clamp((cosSeen - settings.Beta) / (1.0 - settings.Beta * cosSeen), -1.0, 1.0);
    return {std::acos(cosSeen) * kDegreesPerRadian, std::acos(cosTheta) * kDegreesPerRadian,
            DopplerFactor(cosTheta, settings)};
}
