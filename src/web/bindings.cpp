// The lab's binding layer: what the page may ask of the core, and nothing
// else. Every rule and number stays in the core; the view, its limits and
// what the flight answers cross as declared values, field for field as the
// core's structs have them.
#include "flightbindings.h"
#include "labflight.h"

#include "lab/labview.h"
#include "world/shippedworlds.h"

#include <algorithm>

#include <emscripten/bind.h>
#include <emscripten/val.h>

using emscripten::val;

namespace {

// A picture fixed by the address, or null when it fills the page.
val widthOf(const LabView& v) { return v.width ? val(*v.width) : val::null(); }
val heightOf(const LabView& v) { return v.height ? val(*v.height) : val::null(); }
std::optional<int> sideOf(const val& side)
{
    if (side.isNull() || side.isUndefined())
        return std::nullopt;
    return side.as<int>();
}
void setWidth(LabView& v, val width) { v.width = sideOf(width); }
void setHeight(LabView& v, val height) { v.height = sideOf(height); }
// The free flight an address holds, or null for the straight flight.
val travellerOfView(const LabView& v) { return v.traveller ? val(*v.traveller) : val::null(); }
void setTravellerOfView(LabView& v, val t)
{
    if (t.isNull() || t.isUndefined())
        v.traveller.reset();
    else
        v.traveller = t.as<Traveller>();
}

// The colour as the page's chooser numbers it.
int colourOf(const LightOptions& light) { return static_cast<int>(light.mode); }
void setColour(LightOptions& light, int colour)
{
    light.mode = static_cast<ColourMode>(std::clamp(colour, 0, 2));
}

// How the faces are drawn, as the page's chooser and the address say it.
std::string solidOf(const LabView& v)
{
    for (const SolidWord& w : kSolidWords)
        if (w.mode == v.solid)
            return std::string(w.word);
    return "none";
}
void setSolid(LabView& v, const std::string& word) { v.solid = SolidModeOfWord(word).value_or(v.solid); }

// The view an address holds, over the defaults: the page starts from this.
LabView parseView(const std::string& hash, const LabView& defaults)
{
    return ParseLabView(hash, defaults);
}

LabView defaultView() { return LabView{}; }
LabLimits limits() { return LabLimits{}; }
CameraView normalisedView(const CameraView& view) { return NormalisedView(view); }
double labBeta(double beta) { return LabBeta(beta); }
bool defaultSearchlight(int colour) { return DefaultSearchlight(static_cast<ColourMode>(colour)); }

val shippedWorlds()
{
    val names = val::array();
    for (const std::string_view name : kShippedWorlds)
        names.call<void>("push", std::string(name));
    return names;
}

} // namespace

EMSCRIPTEN_BINDINGS(orvane_lab)
{
    flightbindings::registerFlightValues();
    emscripten::value_object<LightOptions>("LightOptions")
        .field("mode", &colourOf, &setColour)
        .field("temperature", &LightOptions::temperature)
        .field("searchlight", &LightOptions::searchlight);
    emscripten::value_object<CameraView>("CameraView")
        .field("yaw", &CameraView::yawDeg)
        .field("pitch", &CameraView::pitchDeg)
        .field("zoom", &CameraView::zoom);
    emscripten::value_object<WorldEdges>("WorldEdges")
        .field("creasesOnly", &WorldEdges::creasesOnly)
        .field("creaseDegrees", &WorldEdges::creaseDegrees);
    emscripten::value_object<LabView>("LabView")
        .field("scene", &LabView::scene)
        .field("world", &LabView::world)
        .field("placement", &LabView::placement)
        .field("edges", &LabView::edges)
        .field("beta", &LabView::beta)
        .field("at", &LabView::at)
        .field("mode", &LabView::mode)
        .field("light", &LabView::light)
        .field("camera", &LabView::camera)
        .field("solid", &solidOf, &setSolid)
        .field("play", &LabView::play)
        .field("traveller", &travellerOfView, &setTravellerOfView)
        .field("thrust", &LabView::thrust)
        .field("width", &widthOf, &setWidth)
        .field("height", &heightOf, &setHeight);
    emscripten::value_object<LabLimits>("LabLimits")
        .field("maxBeta", &LabLimits::maxBeta)
        .field("betaStep", &LabLimits::betaStep)
        .field("maxSpeed", &LabLimits::maxSpeed)
        .field("speedStep", &LabLimits::speedStep)
        .field("defaultSpeed", &LabLimits::defaultSpeed)
        .field("flownStep", &LabLimits::flownStep)
        .field("maxYaw", &LabLimits::maxYaw)
        .field("maxPitch", &LabLimits::maxPitch)
        .field("minZoom", &LabLimits::minZoom)
        .field("maxZoom", &LabLimits::maxZoom)
        .field("zoomStep", &LabLimits::zoomStep)
        .field("lowestTemperature", &LabLimits::lowestTemperature)
        .field("highestTemperature", &LabLimits::highestTemperature)
        .field("temperatureStep", &LabLimits::temperatureStep)
        .field("mostSceneBytes", &LabLimits::mostSceneBytes)
        .field("minThrust", &LabLimits::minThrust)
        .field("maxThrust", &LabLimits::maxThrust)
        .field("thrustStep", &LabLimits::thrustStep);
    emscripten::value_object<LabDevicePicture>("LabDevicePicture")
        .field("width", &LabDevicePicture::width)
        .field("height", &LabDevicePicture::height)
        .field("bounded", &LabDevicePicture::bounded);

    flightbindings::bindFlight(emscripten::class_<LabFlight>("LabFlight")
                                   .function("openScene", &LabFlight::openScene));
    emscripten::function("parseView", &parseView);
    emscripten::function("defaultView", &defaultView);
    emscripten::function("viewHash", &LabViewHash);
    emscripten::function("limits", &limits);
    emscripten::function("defaultSearchlight", &defaultSearchlight);
    emscripten::function("shippedWorlds", &shippedWorlds);
    emscripten::function("normalisedView", &normalisedView);
    emscripten::function("labBeta", &labBeta);
    emscripten::function("moveText", &LabMoveText);
    emscripten::function("labEdges", &LabEdges);
    emscripten::function("devicePicture", &LabDevicePictureOf);
}
