#pragma once

#include "shared/interfaces.h"

#include <optional>

struct ScenePoint;
struct SimulationSettings;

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

// A direction or point in the camera's axes: right and down across the
// picture, forward into it.
struct CameraPoint {
    double right, down, forward;
};

// Where the camera draws: the picture's own pixels, origin top left.
struct PicturePoint {
    double x, y;
};

// The direction a sample at p is seen along by the traveller, not normalised:
// (x/γ, y/γ, z + βR) with R = |p|. It is the window's projection written as a
// direction, and with β = 0 the point itself.
struct SeenAlong {
    double x, y, z;
};
SeenAlong SeenAlongOf(const ScenePoint& p, const SimulationSettings& settings);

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

    CameraPoint toCamera(double x, double y, double z) const
    {
        return {x * m_right[0] + y * m_right[1] + z * m_right[2],
                x * m_down[0] + y * m_down[1] + z * m_down[2],
                x * m_forward[0] + y * m_forward[1] + z * m_forward[2]};
    }

    // Where a direction in front of the camera is drawn, nothing behind it,
    // on its plane or where the numbers overflow.
    std::optional<PicturePoint> pictureOf(const CameraPoint& c) const;
    std::optional<PicturePoint> pictureOfDirection(double x, double y, double z) const
    {
        return pictureOf(toCamera(x, y, z));
    }

    // The unit direction, in the scene's axes, that the picture shows at the
    // pixel (x, y).
    SeenAlong directionAt(double x, double y) const;

    // The part of the straight line from a to b (camera axes) that the
    // picture shows, a little beyond its edges so that the picture's own
    // clipping decides the last pixel; nothing when no part of it is in
    // view. Points behind the camera are cut off at its plane: the image of
    // a line reaching behind is a ray.
    std::optional<PictureLine> clipToView(const CameraPoint& a, const CameraPoint& b) const;

private:
    CameraView m_view;
    double m_width;
    double m_height;
    double m_focal;
    double m_right[3];
    double m_down[3];
    double m_forward[3];
};
