#include "render/camera.h"

#include "render/lineclip.h"
#include "render/lineoutput.h"
#include "shared/picturesize.h"
#include "shared/sharedstate.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
// The window's picture, whose width gives zoom 1 its 100 pixels per unit.
constexpr double kWindowWidth = kPictureSize.width;
constexpr double kWindowHeight = kPictureSize.height;
constexpr double kWindowFocal = 100.0;
// Lines are cut this far beyond the picture and the picture cuts the rest,
// so that the pixels at its edges are those of the whole line.
constexpr double kViewMargin = 2.0 * kPictureClipMargin;

double wrappedYaw(double yaw)
{
    if (!std::isfinite(yaw))
        return 0.0;
    double y = std::fmod(yaw, 360.0);
    if (y > 180.0)
        y -= 360.0;
    else if (y <= -180.0)
        y += 360.0;
    return y;
}

// sin and cos of whole quarter turns exactly, so that a view turned by 90°
// keeps its axes exact.
void sinCosDegrees(double deg, double& s, double& c)
{
    if (deg == 0.0 || deg == 90.0 || deg == -90.0 || deg == 180.0) {
        s = deg == 90.0 ? 1.0 : deg == -90.0 ? -1.0 : 0.0;
        c = deg == 0.0 ? 1.0 : deg == 180.0 ? -1.0 : 0.0;
        return;
    }
    s = std::sin(deg * kRadiansPerDegree);
    c = std::cos(deg * kRadiansPerDegree);
}

} // namespace

CameraView NormalisedView(CameraView view)
{
    view.yawDeg = wrappedYaw(view.yawDeg);
    view.pitchDeg = std::isnan(view.pitchDeg)
        ? 0.0
        : std::clamp(view.pitchDeg, -kMaxPitchDeg, kMaxPitchDeg);
    view.zoom = std::isnan(view.zoom) ? kMinZoom : std::clamp(view.zoom, kMinZoom, kMaxZoom);
    return view;
}

Camera::Camera(CameraView view, double width, double height)
    : m_view(view),
      m_width(width),
      m_height(height),
      m_focal(kWindowFocal * view.zoom * (width / kWindowWidth))
{
    double sy = 0, cy = 1, sp = 0, cp = 1;
    sinCosDegrees(view.yawDeg, sy, cy);
    sinCosDegrees(view.pitchDeg, sp, cp);
    // Forward turned right by the yaw, then raised by the pitch; down = forward x right.
    m_forward = {sy * cp, -sp, cy * cp};
    m_right = {cy, 0.0, -sy};
    m_down = {sp * sy, cp, sp * cy};
}

Camera Camera::Window() { return Camera({}, kWindowWidth, kWindowHeight); }

bool Camera::isWindowView() const
{
    return m_view == CameraView{} && m_width == kWindowWidth && m_height == kWindowHeight;
}

std::optional<PicturePoint> Camera::pictureOf(const Vec3& c) const
{
    if (!(c.z > 0.0))
        return std::nullopt;
    const double x = (m_focal * c.x) / c.z + centreX();
    const double y = (m_focal * c.y) / c.z + centreY();
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return PicturePoint{x, y};
}

Vec3 Camera::directionAt(double x, double y) const
{
    const double a = (x - centreX()) / m_focal;
    const double b = (y - centreY()) / m_focal;
    const Vec3 v = a * m_right + b * m_down + m_forward;
    const double length = norm(v);
    return {v.x / length, v.y / length, v.z / length};
}

std::optional<PictureLine> Camera::clipToView(const Vec3& a, const Vec3& b) const
{
    // The four sides of the pyramid the picture sees, each as g >= 0; together
    // they also hold forward (z) >= 0. Along the line g is linear in s.
    const double halfX = centreX() + kViewMargin;
    const double halfY = centreY() + kViewMargin;
    const auto sides = [&](const Vec3& p) {
        return std::array<double, 4>{halfX * p.z - m_focal * p.x, halfX * p.z + m_focal * p.x,
                                     halfY * p.z - m_focal * p.y, halfY * p.z + m_focal * p.y};
    };
    const std::array<double, 4> ga = sides(a);
    const std::array<double, 4> gb = sides(b);
    double s0 = 0.0;
    double s1 = 1.0;
    for (int k = 0; k < 4; ++k) {
        if (!(ga[k] >= 0.0) && !(gb[k] >= 0.0))
            return std::nullopt; // wholly outside this side, or not a number
        if (ga[k] < 0.0)
            s0 = std::max(s0, ga[k] / (ga[k] - gb[k]));
        else if (gb[k] < 0.0)
            s1 = std::min(s1, ga[k] / (ga[k] - gb[k]));
    }
    if (!(s0 <= s1))
        return std::nullopt;
    const auto at = [&](double s) {
        if (s == 0.0)
            return a;
        if (s == 1.0)
            return b;
        return a + s * (b - a);
    };
    // A line through the eye meets the pyramid only at its apex: no image.
    const std::optional<PicturePoint> p = pictureOf(at(s0));
    const std::optional<PicturePoint> q = pictureOf(at(s1));
    if (!p || !q)
        return std::nullopt;
    return PictureLine{static_cast<float>(p->x), static_cast<float>(p->y),
                       static_cast<float>(q->x), static_cast<float>(q->y)};
}
