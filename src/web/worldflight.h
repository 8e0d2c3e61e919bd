#pragma once

#include "labflight.h"

#include "world/placement.h"
#include "world/world.h"

#include <optional>
#include <string>

// A world flown in the lab: every setting of the flight (speed, light,
// camera, picture size) is the scene flight's, so that the page treats the
// two alike; only what is drawn differs. The world stays where it was read
// and placed; the traveller moves along z.
class WorldFlight : public LabFlight {
public:
    WorldFlight();

    // Through the core's world reader, then placed; a refused world leaves
    // the flying one whole. `message` is the reader's reason, naming the line.
    SceneOpened openWorld(const std::string& text, bool obj, double scale, bool ahead);
    // Places the world as read anew: scaled about its origin, then set ahead
    // if asked. A placement refused (a point out of range) leaves it as it was.
    SceneOpened placeWorld(double scale, bool ahead);
    bool hasScene() const { return !m_world.segments.empty(); }
    double sceneDepth() const;
    double segmentCount() const { return static_cast<double>(m_world.segments.size()); }

    void setPictureSize(int width, int height);
    void draw();
    const CanvasPicture& picture() const { return m_picture; }
    std::string svg(int scale);

private:
    const PieceColours* colours();

    World m_read; // as the reader made it; m_world is it placed
    World m_world;
    CanvasPicture m_picture;
    PieceColours m_colours;
    // What the table was filled for: it is filled again only when these change.
    std::optional<LightOptions> m_colouredLight;
    double m_colouredBeta = 0.0;
};
