/*
 * Turns core structs into JavaScript values and binds one set of methods to whichever flight class
 * it is given. Nothing here keeps state: the small functions read the flight or its sight at the
 * moment of the call. Speed, mode, light, language and view are set straight on the sight, while
 * picture size and distance go through the flight, which has its own picture and placed scene to
 * keep in step. A module needs registerFlightValues as well as bindFlight, because embind refuses
 * a call whose struct types are not registered.
 */
#pragma once

// What both flights answer to, bound alike in the page's module and in the
// worlds' module, so that the page flies a scene and a world with the same
// calls. Each call forwards to the flight or to its LabSight.
#include "labsight.h"
#include "pixelview.h"

#include "lab/labprobe.h"
#include "lab/labview.h"
#include "light/probe.h"
#include "render/projection.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

namespace flightbindings {

// One push with three arguments appends them in order, so the page reads red at index 0, green at
// 1 and blue at 2.
inline emscripten::val colour(Rgb c)
{
    emscripten::val a = emscripten::val::array();
    a.call<void>("push", c.r, c.g, c.b);
    return a;
}

// A legend as the page paints it: its runs of one colour, its ticks and its words.
inline emscripten::val legendValue(const std::optional<Legend>& l)
{
    using emscripten::val;
    // No legend crosses as null, so the page must test for it before reading a field.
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
    // The bar crosses as stretches rather than as a colour for each column: a run with x 10 and
    // width 4 covers columns 10 to 13.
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
        // These words are values of the canvas's textAlign, so the page can assign them unchanged.
        // An alignment that is neither Start nor End becomes "center".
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
    // Embind turns std::string into a JavaScript string but has no such conversion for
    // string_view, so each name is copied into a string first. The order of the faces is kept.
    val faces = val::array();
    for (std::string_view face : l->fontFaces)
        faces.call<void>("push", std::string(face));
    o.set("fontFaces", faces);
    return o;
}

// Takes the sight as mutable because legend() may have to build the legend during this call.
inline emscripten::val legendOf(LabSight& sight) { return legendValue(sight.legend()); }

// Where the direction of travel is drawn, when it is in front of the view.
inline emscripten::val travelMarkerOf(const LabSight& sight)
{
    // Uses the heading, so in free flight the marker follows the traveller and otherwise it marks
    // +z. An empty result becomes null, and the page then has no marker to draw.
    const auto p = sight.camera().pictureOfDirection(sight.heading());
    if (!p)
        return emscripten::val::null();
    emscripten::val o = emscripten::val::object();
    o.set("x", p->x);
    o.set("y", p->y);
    return o;
}

// A placement's up as the page holds it: "y" or "z".
inline std::string upWordOf(const WorldPlacement& p) { return WorldUpWord(p.up); }
// An unknown word leaves up as it was. Embind default-constructs the struct before it sets the
// fields, so for an object coming from the page that means the struct's own default.
inline void setUpWord(WorldPlacement& p, std::string word)
{
    p.up = WorldUpOfWord(word).value_or(p.up);
}

// The values both flights hand the page; each module registers them once.
inline void registerFlightValues()
{
    // Value objects cross as plain copies: changing one in JavaScript does not touch the core. An
    // object passed in must have every field registered here, or embind throws, so a new field
    // also has to be added wherever the page builds the object.
    emscripten::value_object<Vec3>("Vec3")
        .field("x", &Vec3::x)
        .field("y", &Vec3::y)
        .field("z", &Vec3::z);
    emscripten::value_object<WorldPlacement>("WorldPlacement")
        .field("scale", &WorldPlacement::scale)
        .field("ahead", &WorldPlacement::ahead)
        .field("move", &WorldPlacement::move)
        .field("fit", &WorldPlacement::fit)
        .field("up", &upWordOf, &setUpWord)
        .field("turn", &WorldPlacement::turn);
    emscripten::value_object<SceneOpened>("SceneOpened")
        .field("ok", &SceneOpened::ok)
        .field("english", &SceneOpened::english)
        .field("japanese", &SceneOpened::japanese);
    // The first two fields lose the Deg of their C++ names on the page; the numbers themselves
    // cross unchanged.
    emscripten::value_object<ViewProbe>("ViewProbe")
        .field("thetaSeen", &ViewProbe::thetaSeenDeg)
        .field("theta", &ViewProbe::thetaDeg)
        .field("doppler", &ViewProbe::doppler);
    emscripten::value_object<PinnedProbe>("PinnedProbe")
        .field("probe", &PinnedProbe::probe)
        .field("inFront", &PinnedProbe::inFront)
        .field("inPicture", &PinnedProbe::inPicture)
        .field("x", &PinnedProbe::x)
        .field("y", &PinnedProbe::y);
    emscripten::value_object<Traveller>("Traveller")
        .field("position", &Traveller::position)
        .field("heading", &Traveller::heading)
        .field("rapidity", &Traveller::rapidity)
        .field("sceneTime", &Traveller::sceneTime)
        .field("ownTime", &Traveller::ownTime)
        .field("distance", &Traveller::distance);
    emscripten::value_object<LabRange>("LabRange")
        .field("low", &LabRange::low)
        .field("high", &LabRange::high);
}

// Flight needs a default constructor, a sight() in const and mutable form, and the other members
// called below. optional_override lets a lambda stand as a method: its first parameter is the
// object that JavaScript calls it on. The page owns the flights it constructs and must call
// delete() on them, as embind does not tie their memory to JavaScript's.
template <class Flight>
void bindFlight(const emscripten::class_<Flight>& flight)
{
    using emscripten::optional_override;
    // The word template is needed because the type of flight depends on the template parameter.
    // Each call returns the same class_ object, so the whole list is one chained statement.
    flight.template constructor<>()
        .function("hasScene", &Flight::hasScene)
        .function("sceneDepth", &Flight::sceneDepth)
        .function("flownRange",
                  optional_override([](const Flight& f) { return LabFlownRange(f.sceneDepth()); }))
        .function("setBeta", optional_override([](Flight& f, double beta) { f.sight().setBeta(beta); }))
        .function("beta", optional_override([](const Flight& f) { return f.sight().beta(); }))
        .function("gamma", optional_override([](const Flight& f) { return f.sight().gamma(); }))
        .function("setMode", optional_override([](Flight& f, int mode) { f.sight().setMode(mode); }))
        .function("setLight", optional_override([](Flight& f, int colour, double temperature,
                                                     bool searchlight) {
                      f.sight().setLight(colour, temperature, searchlight);
                  }))
        .function("setEnglish",
                  optional_override([](Flight& f, bool english) { f.sight().setEnglish(english); }))
        .function("setView", optional_override([](Flight& f, double yaw, double pitch, double zoom) {
                      f.sight().setView(yaw, pitch, zoom);
                  }))
        .function("setPictureSize", &Flight::setPictureSize)
        .function("setFlown", &Flight::setFlown)
        .function("flown", optional_override([](const Flight& f) { return f.sight().flown(); }))
        // Moves the flight on by `seconds` at `speed` units a second; the distance it then has.
        .function("advance", optional_override([](Flight& f, double seconds, double speed,
                                                   int direction) {
                      // Goes through the flight's setFlown and not the sight's, because LabFlight
                      // also marks its placed scene stale there; otherwise the next frame would
                      // show the old position. From 3, half a second at speed 2 gives 4 with
                      // direction 1 and 2 with direction -1, within the lab's limits. The distance
                      // is read back since it may have been clamped.
                      f.setFlown(f.sight().flownAfter(seconds, speed, direction));
                      return f.sight().flown();
                  }))
        .function("draw", &Flight::draw)
        .function("pixels",
                  optional_override([](const Flight& f) { return PixelView(f.pixels()); }))
        .function("linesDrawn", optional_override([](const Flight& f) {
                      // A double reaches JavaScript as an ordinary number and holds whole counts
                      // exactly up to 2^53.
                      return static_cast<double>(f.picture().linesDrawn());
                  }))
        .function("legend", optional_override([](Flight& f) { return legendOf(f.sight()); }))
        .function("legendVersion",
                  optional_override([](const Flight& f) { return f.sight().legendVersion(); }))
        .function("probe", optional_override([](const Flight& f, double x, double y) {
                      // x and y are read against the camera as it is now, so the same pixel can
                      // answer differently after setView or setPictureSize.
                      return ProbeView(f.sight().camera(), f.sight().settings(), x, y,
                                       f.sight().heading());
                  }))
        // The probe pinned to a direction of the scene: the direction the
        // light seen at a pixel comes from, and where the picture shows it now.
        .function("sceneDirectionAt", optional_override([](const Flight& f, double x, double y) {
                      return SceneDirectionAt(f.sight().camera(), f.sight().settings(), x, y,
                                              f.sight().heading());
                  }))
        .function("probeOfSceneDirection", optional_override([](const Flight& f, const Vec3& scene) {
                      // Uses the speed, camera and heading of this moment, so the page has to ask
                      // again after changing one of them; the direction it passes in stays the
                      // same.
                      return ProbeOfSceneDirection(f.sight().camera(), f.sight().settings(), scene,
                                                   f.sight().heading());
                  }))
        .function("travelMarker",
                  optional_override([](const Flight& f) { return travelMarkerOf(f.sight()); }))
        .function("svg", &Flight::svg);
}

} // namespace flightbindings
