#pragma once

#include <cmath>

// A turned pinhole of width x height pixels: yaw turns the view to the right
// (towards +x), then pitch raises it (towards -y). A direction v in front of
// it is drawn at the centre plus F (v·right, v·down) / (v·forward), with
// F = 100 zoom width / 600: at 600 pixels, straight ahead and zoom 1 it is
// the window's picture.
struct ViewPoint {
    double right, down, forward;
};

class ViewCamera {
public:
    ViewCamera(double yawDeg, double pitchDeg, double zoom, double width, double height)
        : m_width(width), m_height(height), m_focal(100.0 * zoom * width / 600.0)
    {
        constexpr double kDegree = 3.14159265358979323846 / 180.0;
        const double cy = std::cos(yawDeg * kDegree), sy = std::sin(yawDeg * kDegree);
        const double cp = std::cos(pitchDeg * kDegree), sp = std::sin(pitchDeg * kDegree);
        m_right[0] = cy, m_right[1] = 0.0, m_right[2] = -sy;
        m_down[0] = sy * sp, m_down[1] = cp, m_down[2] = cy * sp;
        m_forward[0] = sy * cp, m_forward[1] = -sp, m_forward[2] = cy * cp;
    }

    double width() const { return m_width; }
    double height() const { return m_height; }
    double focal() const { return m_focal; }
    double centreX() const { return m_width / 2.0; }
    double centreY() const { return m_height / 2.0; }

    ViewPoint toCamera(double x, double y, double z) const
    {
        return {x * m_right[0] + y * m_right[1] + z * m_right[2],
                x * m_down[0] + y * m_down[1] + z * m_down[2],
                x * m_forward[0] + y * m_forward[1] + z * m_forward[2]};
    }

private:
    double m_width;
    double m_height;
    double m_focal;
    double m_right[3];
    double m_down[3];
    double m_forward[3];
};
