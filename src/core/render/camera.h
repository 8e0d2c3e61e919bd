#pragma once

#include "shared/interfaces.h"
#include "shared/picturesize.h"
#include "shared/vec3.h"

#include <optional>

// How the traveller turns to look: the direction of travel stays +z, only the
// view turns. Yaw turns it to the right (towards +x) about the picture's
// vertical, then pitch raises it (towards -y, as y points down the picture).
// Zoom 1 is the window's 100 pixels per unit of tangent at its picture's width.
struct CameraView {
    double yawDeg = 0.0;
    double pitchDeg = 0.0;
    double zoom = 1.0;
    friend bool operator==(const CameraView&, const CameraView&) = default;
};

inline constexpr double kMinZoom = 1.0;
inline constexpr double kMaxZoom = 8.0;
inline constexpr double kMaxPitchDeg = 90.0;

// The view as every front end keeps it: yaw within (-180, 180], pitch within
// [-90, 90], zoom within [kMinZoom, kMaxZoom]; a value that is not a number
// falls back to the straight view's.
CameraView NormalisedView(CameraView view);

// A turned pinhole of a picture width x height pixels. A direction v in front
// of it (v·forward > 0) is drawn at the centre plus
// F (v·right, v·down) / (v·forward), with F = 100 zoom width / kPictureSize.width.
class Camera {
public:
    Camera(CameraView view, double width, double height);

    // The window's picture: kPictureSize, straight ahead, zoom 1.
    static Camera Window();
    // True when this camera draws exactly as the window does, so that the
    // window's own drawing serves it.
    bool isWindowView() const;

    const CameraView& view() const { return m_view; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    double focal() const { return m_focal; }
    double centreX() const { return m_width / 2.0; }
    double centreY() const { return m_height / 2.0; }

    // A direction or point of the scene in the camera's axes: x right and
    // y down across the picture, z forward into it.
    Vec3 toCamera(const Vec3& v) const
    {
        return {dot(v, m_right), dot(v, m_down), dot(v, m_forward)};
    }

    // Where a direction in the camera's axes is drawn (origin top left);
    // nothing behind the camera, on its plane or where the numbers overflow.
    std::optional<PicturePoint> pictureOf(const Vec3& c) const;
    std::optional<PicturePoint> pictureOfDirection(const Vec3& v) const
    {
        return pictureOf(toCamera(v));
    }

    // The unit direction, in the scene's axes, that the picture shows at the
    // pixel (x, y).
    Vec3 directionAt(double x, double y) const;

    // The part of the straight line from a to b (camera axes) that the
    // picture shows, a little beyond its edges so that the picture's own
    // clipping decides the last pixel; nothing when no part of it is in
    // view. Points behind the camera are cut off at its plane: the image of
    // a line reaching behind is a ray.
    std::optional<PictureLine> clipToView(const Vec3& a, const Vec3& b) const;

private:
    CameraView m_view;
    double m_width;
    double m_height;
    double m_focal;
    Vec3 m_right;
    Vec3 m_down;
    Vec3 m_forward;
};
