/*
 * Holds how one flight is seen and makes its colour table and legend on demand. Setters first
 * bring a value into range and then compare it with the kept one, so input that ends up equal
 * leaves the caches alone. lightChanged() drops colours and legend, legendChanged() only the
 * legend. While m_traveller is set it decides the speed, and setBeta() does nothing until
 * stopFreeFlight().
 */
#include "labsight.h"

#include "lab/labview.h"

#include <algorithm>
#include <cmath>

LabSight::LabSight()
{
    m_settings.DisplayMode = DisplayMode::Both;
    SetBeta(m_settings, LabBeta(0.5));
}

void LabSight::setBeta(double beta)
{
    if (m_traveller)
        return;
    // Put on the grid before comparing, so a slider move within one grid step causes no new
    // colours.
    beta = LabBeta(beta);
    if (beta == m_settings.Beta)
        return;
    SetBeta(m_settings, beta);
    lightChanged();
}

void LabSight::setMode(int mode)
{
    // Clamped as a number before the cast, so DisplayMode cannot take a value outside its first
    // and last modes.
    const auto kept = static_cast<DisplayMode>(std::clamp(
        mode, int{DisplayModeIndex(kFirstDisplayMode)}, int{DisplayModeIndex(kLastDisplayMode)}));
    if (kept == m_settings.DisplayMode)
        return;
    m_settings.DisplayMode = kept;
    legendChanged(); // a classical picture alone has no colours to explain
}

void LabSight::setLight(int colour, double temperature, bool searchlight)
{
    LightOptions light;
    light.mode = static_cast<ColourMode>(std::clamp(colour, 0, 2));
    // clamp would let NaN through, so a temperature that is not finite becomes the default
    // instead.
    light.temperature = std::isfinite(temperature)
        ? std::clamp(temperature, kLowestTemperature, kHighestTemperature)
        : kDefaultTemperature;
    light.searchlight = searchlight;
    if (light == m_light)
        return;
    m_light = light;
    lightChanged();
}

void LabSight::setEnglish(bool english)
{
    const LegendLanguage language = english ? LegendLanguage::English : LegendLanguage::Japanese;
    if (language == m_language)
        return;
    m_language = language;
    legendChanged();
}

void LabSight::setView(double yawDeg, double pitchDeg, double zoom)
{
    const CameraView view = NormalisedView({yawDeg, pitchDeg, zoom});
    if (view == m_view)
        return;
    m_view = view;
    // The camera is rebuilt at its present size; colours and legend do not depend on the view and
    // stay.
    m_camera = Camera(m_view, m_camera.width(), m_camera.height());
}

bool LabSight::setPictureSize(int width, int height)
{
    width = std::clamp(width, 1, kLabMaxDeviceSide);
    height = std::clamp(height, 1, kLabMaxDeviceSide);
    if (width == m_camera.width() && height == m_camera.height())
        return false;
    m_camera = Camera(m_view, width, height);
    return true;
}

bool LabSight::setFlown(double at)
{
    // NaN and infinity go back to the start at 0, while a finite distance too far out stops at the
    // range's edge, on either side.
    const double kept = std::isfinite(at) ? std::clamp(at, -kLabMaxFlown, kLabMaxFlown) : 0.0;
    if (kept == m_flown)
        return false;
    m_flown = kept;
    return true;
}

double LabSight::flownAfter(double seconds, double speed, int direction) const
{
    // Time that is zero, negative or not finite moves nothing.
    if (!(std::isfinite(seconds) && seconds > 0.0 && std::isfinite(speed)))
        return m_flown;
    // Direction 0 counts as forward. From 10, 3 seconds at speed 2 with direction -1 give 4.
    const double at = m_flown
        + (direction < 0 ? -1.0 : 1.0) * std::clamp(speed, 0.0, kLabMaxSpeed) * seconds;
    return std::clamp(at, -kLabMaxFlown, kLabMaxFlown);
}

void LabSight::lightChanged()
{
    m_coloursFilled = false;
    legendChanged();
}

void LabSight::legendChanged()
{
    m_legendMade = false;
    // Counts changes of what the legend is made from, not legends built, so the page sees a new
    // number before it asks for the legend.
    ++m_legendVersion;
}

const PieceColours* LabSight::colours()
{
    if (m_light.mode == ColourMode::Plain)
        return nullptr;
    // The table is refilled in place, so a pointer handed out earlier shows the new colours too.
    if (!m_coloursFilled) {
        FillPieceColours(m_light, m_settings, m_colours);
        m_coloursFilled = true;
        ++m_coloursMade;
    }
    return &m_colours;
}

const std::optional<Legend>& LabSight::legend()
{
    if (!m_legendMade) {
        m_legend.reset();
        if (m_light.mode != ColourMode::Plain && m_settings.DisplayMode != DisplayMode::Classical)
            m_legend = MakeLegend(m_light, m_settings, LegendPlace::Over, m_language);
        // Set even when there is no legend, so that its absence is remembered as well.
        m_legendMade = true;
    }
    return m_legend;
}

PaneLegends LabSight::paneLegends(double divide) const
{
    return MakePaneLegends(m_light, m_settings, LegendPlace::Over, m_language, divide);
}

void LabSight::startFreeFlight()
{
    if (!m_traveller)
        setTraveller(traveller());
}

void LabSight::setTraveller(const Traveller& traveller)
{
    m_traveller = traveller;
    // Compared exactly, off the grid as well. SetBeta is called directly because setBeta() ignores
    // calls in free flight.
    if (m_traveller->beta() != m_settings.Beta) {
        SetBeta(m_settings, m_traveller->beta());
        lightChanged();
    }
}

void LabSight::stopFreeFlight()
{
    if (!m_traveller)
        return;
    m_traveller.reset();
    // The traveller must be gone by now, or setBeta() would return without doing anything.
    setBeta(m_settings.Beta);
    const double kept = LabBeta(m_settings.Beta);
    if (kept != m_settings.Beta) {
        SetBeta(m_settings, kept);
        lightChanged();
    }
}

Traveller LabSight::traveller() const
{
    if (m_traveller)
        return *m_traveller;
    return TravellerAt({0.0, 0.0, m_flown}, kFlightDirection, m_settings.Beta);
}

void LabSight::freeFly(double seconds, int thrust, bool brake, double acceleration)
{
    startFreeFlight();
    // Written as a negation so that NaN is caught too; free flight has begun even when no time
    // passes.
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return;
    const double a = std::isfinite(acceleration)
        ? std::clamp(acceleration, kLabMinThrust, kLabMaxThrust) : kLabMinThrust;
    Thrust t;
    // Braking wins over thrust when both are asked for.
    if (brake) {
        t = {a, {}, true};
    } else if (thrust != 0) {
        // Thrust follows the view's centre and not the heading, so turning the camera steers.
        const Vec3 look = m_camera.directionAt(m_camera.centreX(), m_camera.centreY());
        t = {a, (thrust > 0 ? 1.0 : -1.0) * look, false};
    }
    Traveller next = *m_traveller;
    Fly(next, t, seconds, kLabLightSpeed);
    // The negated test also catches a NaN position, and the traveller then stays where it was.
    if (!(norm(next.position) <= kLabMaxFlown))
        next.position = m_traveller->position; // the lab's range ends here; the clocks run on
    setTraveller(next);
}
