// The worlds' binding layer: a second module for the page, fetched only when
// a world is flown, so that the reader and the drawing of worlds add nothing
// to the page itself. Its world flight answers to the calls the scene's
// flight does (flightbindings.h), so that the page flies either alike.
#include "flightbindings.h"
#include "worldflight.h"

#include "lab/labview.h"
#include "world/world.h"

#include <emscripten/bind.h>

namespace {

// What placing answers: whether it took, and the placement the world has
// afterwards (the one it had, when refused).
struct WorldPlaced {
    bool ok = false;
    std::string message;
    WorldPlacement placement;
};

WorldPlaced placeWorld(WorldFlight& flight, double scale, bool ahead, const std::string& move)
{
    const SceneOpened placed = flight.placeWorld(scale, ahead, move);
    return {placed.ok, placed.message, flight.placement()};
}

double mostWorldBytes()
{
    return static_cast<double>(WorldLimits{}.maxFileBytes);
}

} // namespace

EMSCRIPTEN_BINDINGS(orvane_worlds)
{
    flightbindings::registerFlightValues();
    emscripten::value_object<WorldPlaced>("WorldPlaced")
        .field("ok", &WorldPlaced::ok)
        .field("message", &WorldPlaced::message)
        .field("placement", &WorldPlaced::placement);
    flightbindings::bindFlight(emscripten::class_<WorldFlight>("WorldFlight")
                                   .function("openWorld", &WorldFlight::openWorld)
                                   .function("placeWorld", &placeWorld)
                                   .function("segmentCount", &WorldFlight::segmentCount));
    emscripten::function("mostWorldBytes", &mostWorldBytes);
}
