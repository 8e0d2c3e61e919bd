// The worlds' binding layer: a second module for the page, fetched only when
// a world is flown, so that the reader and the drawing of worlds add nothing
// to the page itself. It holds the scene flight's bindings too (bindings.cpp,
// compiled into it unchanged), and a world flight that answers to the same
// calls, so that the page flies either alike.
#include "pixelview.h"
#include "worldflight.h"

#include "lab/labview.h"
#include "world/world.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

using emscripten::val;

namespace {

val worldOpened(WorldFlight& flight, const std::string& text, bool obj)
{
    const SceneOpened opened = flight.openWorld(text, obj);
    val result = val::object();
    result.set("ok", opened.ok);
    result.set("message", opened.message);
    result.set("reason", opened.reason);
    return result;
}

// The placement the world has afterwards comes back as the address writes it.
val worldPlaced(WorldFlight& flight, double scale, bool ahead, const std::string& move)
{
    const SceneOpened placed = flight.placeWorld(scale, ahead, move);
    val result = val::object();
    result.set("ok", placed.ok);
    result.set("message", placed.message);
    result.set("scale", flight.placement().scale);
    result.set("ahead", flight.placement().ahead);
    result.set("move", LabMoveText(flight.placement().move));
    return result;
}

val worldPixels(const WorldFlight& flight)
{
    return PixelView(flight.picture().pixels());
}

double worldLinesDrawn(const WorldFlight& flight)
{
    return static_cast<double>(flight.picture().linesDrawn());
}

double mostWorldBytes()
{
    return static_cast<double>(WorldLimits{}.maxFileBytes);
}

} // namespace

EMSCRIPTEN_BINDINGS(orvane_worlds)
{
    emscripten::class_<WorldFlight, emscripten::base<LabFlight>>("WorldFlight")
        .constructor<>()
        .function("openWorld", &worldOpened)
        .function("placeWorld", &worldPlaced)
        .function("hasScene", &WorldFlight::hasScene)
        .function("sceneDepth", &WorldFlight::sceneDepth)
        .function("segmentCount", &WorldFlight::segmentCount)
        .function("setPictureSize", &WorldFlight::setPictureSize)
        .function("draw", &WorldFlight::draw)
        .function("pixels", &worldPixels)
        .function("linesDrawn", &worldLinesDrawn)
        .function("svg", &WorldFlight::svg);
    emscripten::function("mostWorldBytes", &mostWorldBytes);
}
