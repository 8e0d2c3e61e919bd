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

    // Through the core's world reader; the world flies as it was built until
    // placed. A refused world leaves the flying one whole; `message` is the
    // reader's reason, naming the line.
    SceneOpened openWorld(const std::string& text, bool obj);
    // Places the world as read anew, as kestrun-render's --world-scale,
    // --world-ahead and --world-move do: scaled about its origin, set ahead
    // if asked, then moved by "X,Y,Z". A placement refused (a scale not above
    // 0, a move that is not three numbers, a point out of range) leaves the
    // world where it was, and says why.
    SceneOpened placeWorld(double scale, bool ahead, const std::string& move);
    const WorldPlacement& placement() const { return m_placement; }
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
    WorldPlacement m_placement; // what m_world is m_read placed by
    CanvasPicture m_picture;
    PieceColours m_colours;
    // What the table was filled for: it is filled again only when these change.
    std::optional<LightOptions> m_colouredLight;
    double m_colouredBeta = 0.0;
};
