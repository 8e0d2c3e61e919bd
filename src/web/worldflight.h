#pragma once

#include "canvaspicture.h"
#include "labsight.h"

#include "lineraster.h"
#include "solid/linevisibility.h"
#include "solid/raycaster.h"
#include "solid/shading.h"
#include "solid/solidmode.h"
#include "world/placement.h"
#include "world/worlddrawing.h"
#include "world/world.h"
#include "world/worldformats.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The face a point of the shaded picture shows, by its part's names as the
// model's file gives them (empty where it gives none).
struct FaceAnswer {
    bool shaded = false; // the picture shows shaded faces
    bool hit = false;    // and the point one of them
    std::string object;
    std::string group;
    std::string material;
};

// A world flown in the lab: seen as a scene's flight is (its own LabSight),
// so that the page treats the two alike; only what is drawn differs. The
// world stays where it was read and placed; the traveller moves along z.
class WorldFlight {
public:
    WorldFlight();

    // Through the core's world reader; the world flies as it was built until
    // placed. A refused world leaves the flying one whole; the answer says
    // the reader's reason, naming the line, in each of the page's languages.
    // The faces are kept only when asked (a solid drawing needs them): a
    // world of many faces weighs several times its lines.
    SceneOpened openWorld(const std::string& text, bool obj, bool keepFaces);
    // The same for a model in any format the file's name gives (OBJ, PLY,
    // STL, glTF; its bytes as they are), with every edge of its faces or
    // only its creases, its faces kept only when asked. A glTF's buffers
    // that are files of their own are found among `given`, the files the
    // user chose with it, by their plain names, and nowhere else.
    SceneOpened openModel(const std::string& bytes, const std::string& name, bool creasesOnly,
                          double creaseDegrees, bool keepFaces, const GivenFiles& given = {});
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

    // How the faces are drawn: 0 not at all, 1 as hidden lines, 2 shaded
    // (kSolidWords' order). A world read without its faces, or that has
    // none, draws every edge whatever is asked.
    void setSolid(int mode);
    // The face the picture last drawn shows at the device pixel (x, y): with
    // both images, the traveller's left of the divider, the ordinary one
    // right of it. Not shaded when the picture shows no shaded faces.
    FaceAnswer faceAt(double x, double y);
    // The picture last drawn shows both images shaded side by side, in
    // colours a legend explains: each then has its own, over its pane's
    // corner (see MakePaneLegends), in place of the sight's one.
    bool legendsSideBySide() const;
    PaneLegends paneLegends() const { return m_sight.paneLegends(m_divider); }
    int solid() const { return static_cast<int>(m_solid); }
    bool hasFaces() const { return !m_world.faces.empty(); }
    // Shaded, both images: where the traveller's image on the left gives way
    // to the ordinary one on the right, as a part of the width (0.5: the
    // middle, each the middle half of its picture, as kestrun-render draws).
    void setDivider(double fraction);
    double divider() const { return m_divider; }
    // How many times the visible pieces and the pixels' directions were
    // worked out, for the tests and benchmarks: turning or changing the speed
    // while paused casts no rays for the pieces.
    double visibilityCasts() const;
    double sightTables() const;

    // Draws the frame. A frame whose view or position differs from the last
    // one drawn is on the move: it is drawn solid more cheaply (the visible
    // pieces worked out more coarsely, the shaded pixels cast a block of
    // kMovingBlock x kMovingBlock at a time) and then, once a frame is drawn
    // from where the last one was, exactly.
    void draw();
    // Whether the picture last drawn was such a likeness, to be drawn again.
    bool refining() const { return m_coarse; }
    const CanvasPicture& picture() const { return m_picture; }
    // What the page shows: the picture's lines, or the lit surfaces.
    const LineRaster& pixels() const;
    std::string svg(int scale);

private:
    // Where the traveller is and where it heads: on +z at the distance
    // flown, or the free flight's.
    WorldEye eye() const;
    // What the solid drawing worked out for the world as placed, made again
    // when it is read or placed anew.
    struct Solid {
        std::unique_ptr<RayCaster> caster;
        std::unique_ptr<LineVisibility> visibility;
        ShadedPicture bent;
        ShadedPicture plain;
        double focal = 0.0; // the steps' device pixels
    };
    void forgetSolid();
    SceneOpened fly(World read);
    // Solid faces are drawn for the straight flight along +z; a free
    // flight draws every edge.
    bool drawsSolid() const
    {
        return m_solid != SolidMode::None && hasFaces() && !m_sight.freeFlying();
    }
    Solid& solidParts();
    const World& visibleWorld(bool moving);
    void shade(ShadedPicture& into, bool bent, bool moving, int xFrom, int xTo, int offset);
    void drawShaded(bool moving);

    // What a moving view changes from frame to frame.
    struct Motion {
        double flown = 0.0;
        double beta = 0.0;
        double yawDeg = 0.0;
        double pitchDeg = 0.0;
        double zoom = 0.0;
        friend bool operator==(const Motion&, const Motion&) = default;
    };
    Motion motion() const;

    LabSight m_sight;
    World m_read; // as the reader made it; m_world is it placed
    World m_world;
    WorldPlacement m_placement; // what m_world is m_read placed by
    CanvasPicture m_picture;

    SolidMode m_solid = SolidMode::None;
    double m_divider = 0.5;
    std::unique_ptr<Solid> m_parts;
    double m_castsBefore = 0; // of the parts made before the world was placed anew
    double m_tablesBefore = 0;
    std::vector<std::uint32_t> m_surfaceMemory;
    LineRaster m_surface{LineRaster::Order::RgbaBytes};
    bool m_showSurface = false;
    std::optional<Motion> m_lastMotion; // of the frame drawn last
    bool m_coarse = false;
};
