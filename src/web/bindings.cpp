// The lab's binding layer: what the page may ask of the core, and nothing
// else. Every rule and number stays in the core; these functions only
// translate between C++ values and JavaScript ones.
#include "labflight.h"
#include "pixelview.h"

#include "lab/labview.h"
#include "light/probe.h"
#include "ui/uitext.h"
#include "world/shippedworlds.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

using emscripten::val;

namespace {

val sceneOpened(LabFlight& flight, const std::string& text)
{
    const SceneOpened opened = flight.openScene(text);
    val result = val::object();
    result.set("ok", opened.ok);
    result.set("message", opened.message);
    result.set("reason", opened.reason);
    return result;
}

val pixels(const LabFlight& flight)
{
    return PixelView(flight.picture().pixels());
}

double linesDrawn(const LabFlight& flight)
{
    return static_cast<double>(flight.picture().linesDrawn());
}

val colour(Rgb c)
{
    val a = val::array();
    a.call<void>("push", c.r, c.g, c.b);
    return a;
}

val legend(const LabFlight& flight)
{
    const std::optional<Legend>& l = flight.legend();
    if (!l)
        return val::null();
    val o = val::object();
    o.set("boxX", l->boxX);
    o.set("boxY", l->boxY);
    o.set("boxWidth", l->boxWidth);
    o.set("boxHeight", l->boxHeight);
    o.set("boxColour", colour(l->boxColour));
    o.set("barX", l->barX);
    o.set("barY", l->barY);
    o.set("barHeight", l->barHeight);
    val runs = val::array();
    ForEachBarRun(*l, [&](int x, int width, Rgb c) {
        val run = val::object();
        run.set("x", x);
        run.set("width", width);
        run.set("colour", colour(c));
        runs.call<void>("push", run);
    });
    o.set("runs", runs);
    o.set("tickLength", l->tickLength);
    val ticks = val::array();
    for (const LegendTick& t : l->ticks) {
        val tick = val::object();
        tick.set("x", t.x);
        tick.set("label", t.label);
        tick.set("align", t.align == LegendTick::Align::Start ? "start"
                          : t.align == LegendTick::Align::End ? "end"
                                                              : "center");
        ticks.call<void>("push", tick);
    }
    o.set("ticks", ticks);
    o.set("title", l->title);
    o.set("titleX", l->titleX);
    o.set("titleBaseline", l->titleBaseline);
    o.set("labelBaseline", l->labelBaseline);
    o.set("fontPixels", l->fontPixels);
    o.set("textColour", colour(l->textColour));
    o.set("boxOpacity", l->boxOpacity);
    val faces = val::array();
    for (std::string_view face : l->fontFaces)
        faces.call<void>("push", std::string(face));
    o.set("fontFaces", faces);
    return o;
}

val probe(const LabFlight& flight, double x, double y)
{
    const ViewProbe p = ProbeView(flight.camera(), flight.settings(), x, y);
    val o = val::object();
    o.set("thetaSeen", p.thetaSeenDeg);
    o.set("theta", p.thetaDeg);
    o.set("doppler", p.doppler);
    return o;
}

// Where the direction of travel is drawn, when it is in front of the view.
val travelMarker(const LabFlight& flight)
{
    const std::optional<PicturePoint> p = flight.camera().pictureOfDirection(0.0, 0.0, 1.0);
    if (!p)
        return val::null();
    val o = val::object();
    o.set("x", p->x);
    o.set("y", p->y);
    return o;
}

val viewObject(const LabView& v)
{
    val o = val::object();
    o.set("scene", v.scene);
    o.set("world", v.world);
    o.set("scale", v.placement.scale);
    o.set("ahead", v.placement.ahead);
    o.set("move", LabMoveText(v.placement.move));
    o.set("beta", v.beta);
    o.set("at", v.at);
    o.set("mode", v.mode);
    o.set("colour", static_cast<int>(v.light.mode));
    o.set("temperature", v.light.temperature);
    o.set("searchlight", v.light.searchlight);
    o.set("yaw", v.camera.yawDeg);
    o.set("pitch", v.camera.pitchDeg);
    o.set("zoom", v.camera.zoom);
    o.set("play", v.play);
    o.set("width", v.width ? val(*v.width) : val::null());
    o.set("height", v.height ? val(*v.height) : val::null());
    return o;
}

LabView labViewOf(const val& o)
{
    LabView v;
    v.scene = o["scene"].as<std::string>();
    v.world = o["world"].as<bool>();
    v.placement.scale = o["scale"].as<double>();
    v.placement.ahead = o["ahead"].as<bool>();
    v.placement.move = ParseLabMove(o["move"].as<std::string>()).value_or(WorldPoint{});
    v.beta = o["beta"].as<double>();
    v.at = o["at"].as<double>();
    v.mode = o["mode"].as<int>();
    v.light.mode = static_cast<ColourMode>(o["colour"].as<int>());
    v.light.temperature = o["temperature"].as<double>();
    v.light.searchlight = o["searchlight"].as<bool>();
    v.camera = {o["yaw"].as<double>(), o["pitch"].as<double>(), o["zoom"].as<double>()};
    v.play = o["play"].as<bool>();
    if (!o["width"].isNull() && !o["width"].isUndefined() && !o["height"].isNull()
        && !o["height"].isUndefined()) {
        v.width = o["width"].as<int>();
        v.height = o["height"].as<int>();
    }
    return v;
}

// The view an address holds, over the defaults: the page starts from this.
val parseView(const std::string& hash, const val& defaults)
{
    return viewObject(ParseLabView(hash, labViewOf(defaults)));
}

val defaultView()
{
    return viewObject(LabView{});
}

std::string viewHash(const val& view)
{
    return LabViewHash(labViewOf(view));
}

val limits()
{
    val o = val::object();
    o.set("maxBeta", kLabMaxBeta);
    o.set("betaStep", kLabBetaStep);
    o.set("maxSpeed", kLabMaxSpeed);
    o.set("defaultSpeed", kLabDefaultSpeed);
    o.set("minZoom", kMinZoom);
    o.set("maxZoom", kMaxZoom);
    o.set("maxPitch", kMaxPitchDeg);
    o.set("lowestTemperature", kLowestTemperature);
    o.set("highestTemperature", kHighestTemperature);
    o.set("defaultTemperature", kDefaultTemperature);
    o.set("mostSceneBytes", kLabMostSceneBytes);
    o.set("sceneReadFailed", std::string(kSceneReadFailedMessage));
    return o;
}

val normalisedView(double yaw, double pitch, double zoom)
{
    const CameraView v = NormalisedView({yaw, pitch, zoom});
    val o = val::object();
    o.set("yaw", v.yawDeg);
    o.set("pitch", v.pitchDeg);
    o.set("zoom", v.zoom);
    return o;
}

double labBeta(double beta) { return LabBeta(beta); }

bool defaultSearchlight(int colour)
{
    return DefaultSearchlight(static_cast<ColourMode>(colour));
}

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
    emscripten::class_<LabFlight>("LabFlight")
        .constructor<>()
        .function("openScene", &sceneOpened)
        .function("hasScene", &LabFlight::hasScene)
        .function("sceneDepth", &LabFlight::sceneDepth)
        .function("setBeta", &LabFlight::setBeta)
        .function("beta", &LabFlight::beta)
        .function("gamma", &LabFlight::gamma)
        .function("setMode", &LabFlight::setMode)
        .function("setLight", &LabFlight::setLight)
        .function("setEnglish", &LabFlight::setEnglish)
        .function("setView", &LabFlight::setView)
        .function("setPictureSize", &LabFlight::setPictureSize)
        .function("setFlown", &LabFlight::setFlown)
        .function("flown", &LabFlight::flown)
        .function("advance", &LabFlight::advance)
        .function("draw", &LabFlight::draw)
        .function("pixels", &pixels)
        .function("linesDrawn", &linesDrawn)
        .function("legend", &legend)
        .function("legendVersion", &LabFlight::legendVersion)
        .function("probe", &probe)
        .function("travelMarker", &travelMarker)
        .function("svg", &LabFlight::svg);
    emscripten::function("parseView", &parseView);
    emscripten::function("defaultView", &defaultView);
    emscripten::function("viewHash", &viewHash);
    emscripten::function("limits", &limits);
    emscripten::function("defaultSearchlight", &defaultSearchlight);
    emscripten::function("shippedWorlds", &shippedWorlds);
    emscripten::function("normalisedView", &normalisedView);
    emscripten::function("labBeta", &labBeta);
}
