#pragma once

#include "canvaspicture.h"
#include "labsight.h"

#include "world/placement.h"
#include "world/worlddrawing.h"
#include "world/world.h"

#include <string>
#include <vector>

// A world flown in the lab: seen as a scene's flight is (its own LabSight),
// so that the page treats the two alike; only what is drawn differs. The
// world stays where it was read and placed; the traveller moves along z.
class WorldFlight {
public:
    WorldFlight();

    // Through the core's world reader; the world flies as it was built until
    // placed. A refused world leaves the flying one whole; `message` is the
    // reader's reason, naming the line.
    SceneOpened openWorld(const std::string& text, bool obj);
    // The same for a model in any format the file's name gives (OBJ, PLY,
    // STL, glTF; its bytes as they are), with every edge of its faces or
    // only its creases. A glTF here holds its buffers itself.
    SceneOpened openModel(const std::string& bytes, const std::string& name, bool creasesOnly,
                          double creaseDegrees);
    // A world another instance of this module has read (in a worker, so
    // that the page goes on meanwhile): six numbers a segment, as the reader
    // made them.
    SceneOpened takeWorld(const std::vector<double>& coordinates);
    // Places the world as read anew, as kestrun-render's --world-up,
    // --world-turn, --world-scale, --world-fit, --world-ahead and
    // --world-move do, in the core's order: stood up if `up` is "z", turned
    // by "YAW,PITCH,ROLL", scaled (fitted if asked), set ahead if asked, then
    // moved by "X,Y,Z". A placement refused (a scale not above 0, a move or
    // turn that is not three numbers, an up that is not y or z, a point out
    // of range) leaves the world where it was, and says why.
    SceneOpened placeWorld(double scale, bool ahead, const std::string& move, bool fit,
                           const std::string& up, const std::string& turn);
    const WorldPlacement& placement() const { return m_placement; }
    bool hasScene() const { return !m_world.segments.empty(); }
    double sceneDepth() const;
    double segmentCount() const { return static_cast<double>(m_world.segments.size()); }

    LabSight& sight() { return m_sight; }
    const LabSight& sight() const { return m_sight; }
    void setPictureSize(int width, int height);
    void setFlown(double at) { m_sight.setFlown(at); }

    void draw();
    const CanvasPicture& picture() const { return m_picture; }
    std::string svg(int scale);

private:
    // Where the traveller is and where it heads: on +z at the distance
    // flown, or the free flight's.
    WorldEye eye() const;

    LabSight m_sight;
    World m_read; // as the reader made it; m_world is it placed
    World m_world;
    WorldPlacement m_placement; // what m_world is m_read placed by
    CanvasPicture m_picture;
};
