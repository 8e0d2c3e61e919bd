#pragma once

#include "canvaspicture.h"

#include "lab/labview.h"
#include "light/legend.h"
#include "render/camera.h"
#include "render/piececolours.h"
#include "shared/sharedstate.h"

#include <memory>
#include <optional>
#include <string>

struct SceneOpened {
    bool ok = false;
    std::string message; // the window's own message when refused
    std::string reason;  // the reader's reason, in English
};

// What the page flies: a scene as the core reads it, placed `at` units along
// the flight, drawn through the lab's camera into the canvas picture in the
// colours of the light. Everything the page shows of the flight is asked of
// this class; the page itself computes nothing.
class LabFlight {
public:
    LabFlight();

    // Through the program's scene reader; a refused scene leaves the flying one whole.
    SceneOpened openScene(const std::string& text);
    bool hasScene() const { return m_start->SegmentCount > 0; }
    // The farthest any sample lies ahead at the start: where the flight has passed everything.
    double sceneDepth() const;

    void setBeta(double beta); // kept on the lab's grid, 0 to 0.99
    double beta() const { return m_settings.Beta; }
    double gamma() const { return 1.0 / m_settings.InvGamma; }
    void setMode(int mode);
    void setLight(int colour, double temperature, bool searchlight);
    // The legend's words: Japanese, as the program's, or English.
    void setEnglish(bool english);
    void setView(double yawDeg, double pitchDeg, double zoom);
    void setPictureSize(int width, int height);

    // Scene units flown; the flight moves `direction` x `speed` units a
    // second for `seconds`, and stays within the lab's range.
    void setFlown(double at);
    double flown() const { return m_flown; }
    double advance(double seconds, double speed, int direction);

    // Draws the frame; the page puts picture().pixels() on its canvas.
    void draw();
    const CanvasPicture& picture() const { return m_picture; }

    const Camera& camera() const { return m_camera; }
    const SimulationSettings& settings() const { return m_settings; }
    const std::optional<Legend>& legend() const { return m_legend; }
    // Counts the legend's changes, so that the page paints it again only
    // when it has changed.
    double legendVersion() const { return m_legendVersion; }
    const LightOptions& light() const { return m_light; }

    // The frame as the vector frame kestrun-render writes, in the window's
    // 600 x 360 (the page's proportions), at `scale` device pixels a pixel.
    std::string svg(int scale);

private:
    void placeScene();
    void refreshLight();

    std::unique_ptr<SceneModel> m_start;
    std::unique_ptr<SceneModel> m_scene;
    SimulationSettings m_settings;
    double m_flown = 0.0;
    LightOptions m_light;
    LegendLanguage m_language = LegendLanguage::Japanese;
    std::unique_ptr<PieceColours> m_colours;
    std::optional<Legend> m_legend;
    double m_legendVersion = 0;
    CameraView m_view;
    Camera m_camera = Camera::Window();
    CanvasPicture m_picture;
    bool m_placed = false;
};
