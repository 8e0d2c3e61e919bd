#pragma once

#include "shared/interfaces.h"
#include "shared/sharedstate.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Keeps every call the renderers make, in order, so that tests can check
// colours, the order of the images and the clear/refresh bracket.
struct DrawEvent {
    enum class Kind { Color, Line, Clear, Refresh };
    Kind kind;
    Rgb color{};
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct DrawnLine {
    Rgb color;
    float x1, y1, x2, y2;
};

class RecordingArea : public DrawingArea {
public:
    void setForeColor(Rgb color) override { events.push_back({DrawEvent::Kind::Color, color}); }
    void drawLine(float x1, float y1, float x2, float y2) override
    {
        events.push_back({DrawEvent::Kind::Line, {}, x1, y1, x2, y2});
    }
    void clear() override { events.push_back({DrawEvent::Kind::Clear}); }
    void refresh() override { events.push_back({DrawEvent::Kind::Refresh}); }

    // The lines in order, each with the colour in force when it was drawn.
    std::vector<DrawnLine> lines() const
    {
        std::vector<DrawnLine> result;
        Rgb color{};
        for (const DrawEvent& e : events) {
            if (e.kind == DrawEvent::Kind::Color)
                color = e.color;
            else if (e.kind == DrawEvent::Kind::Line)
                result.push_back({color, e.x1, e.y1, e.x2, e.y2});
        }
        return result;
    }

    std::vector<Rgb> colors() const
    {
        std::vector<Rgb> result;
        for (const DrawEvent& e : events)
            if (e.kind == DrawEvent::Kind::Color)
                result.push_back(e.color);
        return result;
    }

    int count(DrawEvent::Kind kind) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [kind](const DrawEvent& e) { return e.kind == kind; }));
    }

    bool allFinite() const
    {
        return std::all_of(events.begin(), events.end(), [](const DrawEvent& e) {
            return std::isfinite(e.x1) && std::isfinite(e.y1) && std::isfinite(e.x2)
                && std::isfinite(e.y2);
        });
    }

    std::vector<DrawEvent> events;
};

// Appends a segment with the given samples, filled as the scene reader fills
// one: the radius and the direction of length 100 come from x and y.
inline void addSegment(SceneModel& scene, const std::vector<Vec3>& samples)
{
    const int i = scene.SegmentCount;
    int j = 0;
    for (const Vec3& p : samples) {
        const double r = std::hypot(p.x, p.y);
        scene.ScenePoints[i][j] = p;
        scene.PointRadius[i][j] = r;
        scene.PointDirection[i][j] = {100.0 * p.x / r, 100.0 * p.y / r};
        ++j;
    }
    scene.SegmentDivisions[i] = static_cast<std::int16_t>(j - 1);
    scene.SegmentCount = static_cast<std::int16_t>(i + 1);
}

inline SimulationSettings speed(double beta)
{
    SimulationSettings s;
    SetBeta(s, beta);
    return s;
}
