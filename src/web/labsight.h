#pragma once

#include "flight/traveller.h"
#include "light/legend.h"
#include "light/lightscale.h"
#include "render/camera.h"
#include "render/piececolours.h"
#include "shared/sharedstate.h"

#include <optional>
#include <string>

// What opening a scene or a world, or placing one, answers.
struct SceneOpened {
    bool ok = false;
    // What the page shows, in each of its languages, so that it can say it
    // again when the language is switched: why it was refused, or a note on
    // what was read (empty when there is none).
    std::string english;
    std::string japanese;
};

// How a flight of the lab is seen, whatever it flies: the speed, the images,
// the light and the legend's words, the camera and the distance flown. The
// scene's flight and the world's each hold one. A setter that changes
// nothing costs nothing, and the colour table and the legend are made again
// only when what they are made of has changed, when they are next asked for:
// so that a drag, which only turns the camera, costs the core no light.
class LabSight {
public:
    LabSight();

    void setBeta(double beta); // kept on the lab's grid, 0 to 0.99; ignored in free flight
    double beta() const { return m_settings.Beta; }
    double gamma() const { return 1.0 / m_settings.InvGamma; }
    void setMode(int mode);
    void setLight(int colour, double temperature, bool searchlight);
    // The legend's words: Japanese, as the program's, or English.
    void setEnglish(bool english);
    void setView(double yawDeg, double pitchDeg, double zoom);
    // True when the picture's size has changed.
    bool setPictureSize(int width, int height);

    // Scene units flown, within the lab's range; true when it has changed.
    bool setFlown(double at);
    double flown() const { return m_flown; }
    // The distance after `seconds` at `speed` units a second, `direction` +1 or -1.
    double flownAfter(double seconds, double speed, int direction) const;

    // Free flight: the traveller takes over from the straight flight where
    // it is (on +z, at the flight's β), or from a traveller an address gave;
    // the speed is then the traveller's, exactly, and the frame is what it
    // sees moving along its heading.
    void startFreeFlight();
    void setTraveller(const Traveller& traveller);
    void stopFreeFlight(); // back on the straight flight, at the distance and β it had
    bool freeFlying() const { return m_traveller.has_value(); }
    // The straight flight's traveller when not flying freely.
    Traveller traveller() const;
    // `seconds` of the traveller's own time with the thrust of `thrust` (+1
    // forward along the view's centre, -1 back, 0 none) or braking, at
    // `acceleration` c a second; the lab's light speed kLabLightSpeed.
    void freeFly(double seconds, int thrust, bool brake, double acceleration);
    // The direction of travel: the heading in free flight, +z otherwise.
    Vec3 heading() const { return m_traveller ? m_traveller->heading : kFlightDirection; }

    const Camera& camera() const { return m_camera; }
    const SimulationSettings& settings() const { return m_settings; }
    const LightOptions& light() const { return m_light; }

    // The pieces' colours for the light and the speed; nothing in plain light.
    const PieceColours* colours();
    // How often the colour table has been filled, for the tests and benchmarks.
    double coloursMade() const { return m_coloursMade; }
    // The legend over the picture's corner; nothing when there is none to show.
    const std::optional<Legend>& legend();
    // Changes whenever the legend may have, so that the page paints it again
    // only then.
    double legendVersion() const { return m_legendVersion; }
    // Both images side by side, parted at `divide` (a part of the width): a
    // legend over each pane's corner, in the same light and words.
    PaneLegends paneLegends(double divide) const;

private:
    void lightChanged();
    void legendChanged();

    SimulationSettings m_settings;
    LightOptions m_light;
    LegendLanguage m_language = LegendLanguage::Japanese;
    CameraView m_view;
    Camera m_camera = Camera::Window();
    double m_flown = 0.0;
    std::optional<Traveller> m_traveller;

    PieceColours m_colours;
    bool m_coloursFilled = false;
    double m_coloursMade = 0;
    std::optional<Legend> m_legend;
    bool m_legendMade = false;
    double m_legendVersion = 0;
};
