#pragma once

#include "canvaspicture.h"
#include "labsight.h"

#include "shared/sharedstate.h"

#include <memory>
#include <string>

// What the page flies of a scene: the scene as the core reads it, placed
// `at` units along the flight, drawn through the lab's camera into the
// canvas picture in the colours of the light. Everything the page shows of
// the flight is asked of this class; the page itself computes nothing.
class LabFlight {
public:
    LabFlight();

    // Through the program's scene reader; a refused scene leaves the flying one whole.
    SceneOpened openScene(const std::string& text);
    bool hasScene() const { return m_start->SegmentCount > 0; }
    // The farthest any sample lies ahead at the start: where the flight has passed everything.
    double sceneDepth() const;

    LabSight& sight() { return m_sight; }
    const LabSight& sight() const { return m_sight; }
    void setPictureSize(int width, int height);
    void setFlown(double at);

    // Draws the frame; the page puts pixels() on its canvas.
    void draw();
    const CanvasPicture& picture() const { return m_picture; }
    const LineRaster& pixels() const { return m_picture.pixels(); }

    // The frame as the vector frame kestrun-render writes, in the window's
    // 600 x 360 (the page's proportions), at `scale` device pixels a pixel.
    std::string svg(int scale);

private:
    void placeScene();

    LabSight m_sight;
    std::unique_ptr<SceneModel> m_start;
    std::unique_ptr<SceneModel> m_scene; // m_start placed m_sight.flown() along
    CanvasPicture m_picture;
    bool m_placed = false;
};
