#include "labflight.h"

#include "render/frametick.h"
#include "render/linerecorder.h"
#include "render/svgframe.h"
#include "scene/scenereader.h"
#include "ui/uitext.h"

#include <algorithm>
#include <cmath>
#include <sstream>

LabFlight::LabFlight()
    : m_start(std::make_unique<SceneModel>()),
      m_scene(std::make_unique<SceneModel>()),
      m_colours(std::make_unique<PieceColours>())
{
    m_settings.DisplayMode = DisplayMode::Both;
    setBeta(0.5);
    m_picture.resize(static_cast<int>(m_camera.width()), static_cast<int>(m_camera.height()));
}

SceneOpened LabFlight::openScene(const std::string& text)
{
    std::istringstream in(text);
    const SceneReadResult read = ReadScene(in, *m_start);
    if (!read.ok)
        return {false, kSceneReadFailedMessage, read.reason};
    *m_scene = *m_start;
    m_placed = false;
    return {true, {}, {}};
}

double LabFlight::sceneDepth() const
{
    double depth = 0.0;
    for (int i = 0; i < m_start->SegmentCount; ++i)
        for (int j = 0; j <= m_start->SegmentDivisions[i]; ++j)
            depth = std::max(depth, m_start->ScenePoints[i][j].z);
    return depth;
}

void LabFlight::setBeta(double beta)
{
    m_settings.Beta = LabBeta(beta);
    m_settings.InvGamma = InvGammaOf(m_settings.Beta);
    refreshLight();
}

void LabFlight::setMode(int mode)
{
    m_settings.DisplayMode = static_cast<DisplayMode>(std::clamp(
        mode, int{DisplayModeIndex(kFirstDisplayMode)}, int{DisplayModeIndex(kLastDisplayMode)}));
    refreshLight();
}

void LabFlight::setLight(int colour, double temperature, bool searchlight)
{
    m_light.mode = static_cast<ColourMode>(std::clamp(colour, 0, 2));
    m_light.temperature = std::isfinite(temperature)
        ? std::clamp(temperature, kLowestTemperature, kHighestTemperature)
        : kDefaultTemperature;
    m_light.searchlight = searchlight;
    refreshLight();
}

void LabFlight::setEnglish(bool english)
{
    m_language = english ? LegendLanguage::English : LegendLanguage::Japanese;
    refreshLight();
}

void LabFlight::refreshLight()
{
    ++m_legendVersion;
    m_legend.reset();
    if (m_light.mode == ColourMode::Plain)
        return;
    FillPieceColours(m_light, m_settings, *m_colours);
    // A classical picture alone has no colours to explain.
    if (m_settings.DisplayMode != DisplayMode::Classical)
        m_legend = MakeLegend(m_light, m_settings, LegendPlace::Over, m_language); // over its corner
}

void LabFlight::setView(double yawDeg, double pitchDeg, double zoom)
{
    m_view = NormalisedView({yawDeg, pitchDeg, zoom});
    m_camera = Camera(m_view, m_camera.width(), m_camera.height());
}

void LabFlight::setPictureSize(int width, int height)
{
    width = std::clamp(width, 1, kLabMaxPicture * 4);
    height = std::clamp(height, 1, kLabMaxPicture * 4);
    m_camera = Camera(m_view, width, height);
    m_picture.resize(width, height);
}

void LabFlight::setFlown(double at)
{
    const double kept = std::isfinite(at) ? std::clamp(at, -kLabMaxFlown, kLabMaxFlown) : 0.0;
    if (kept != m_flown)
        m_placed = false;
    m_flown = kept;
}

double LabFlight::advance(double seconds, double speed, int direction)
{
    if (std::isfinite(seconds) && seconds > 0.0 && std::isfinite(speed))
        setFlown(m_flown + (direction < 0 ? -1.0 : 1.0) * std::clamp(speed, 0.0, kLabMaxSpeed)
                               * seconds);
    return m_flown;
}

// Only z changes along the flight; the radius and direction of every sample
// stay as the reader made them.
void LabFlight::placeScene()
{
    if (m_placed)
        return;
    for (int i = 0; i < m_start->SegmentCount; ++i)
        for (int j = 0; j <= m_start->SegmentDivisions[i]; ++j)
            m_scene->ScenePoints[i][j].z = m_start->ScenePoints[i][j].z - m_flown;
    m_placed = true;
}

void LabFlight::draw()
{
    placeScene();
    const PieceColours* colours = m_light.mode == ColourMode::Plain ? nullptr : m_colours.get();
    DrawFrame(*m_scene, m_settings, m_camera, m_picture, colours);
}

std::string LabFlight::svg(int scale)
{
    placeScene();
    const SceneModel& scene = *m_scene;
    const Camera design(m_view, Camera::Window().width(), Camera::Window().height());
    LineRecorder frame;
    const PieceColours* colours = m_light.mode == ColourMode::Plain ? nullptr : m_colours.get();
    DrawFrame(scene, m_settings, design, frame, colours);
    return SvgFrame(frame, std::clamp(scale, 1, 8), m_legend ? &*m_legend : nullptr);
}
