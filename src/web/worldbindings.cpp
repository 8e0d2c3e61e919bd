// The worlds' binding layer: a second module for the page, fetched only when
// a world is flown, so that the reader and the drawing of worlds add nothing
// to the page itself. Its world flight answers to the calls the scene's
// flight does (flightbindings.h), so that the page flies either alike.
#include "flightbindings.h"
#include "worldflight.h"

#include "lab/labview.h"
#include "world/world.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

using emscripten::optional_override;

namespace {

// What placing answers: whether it took, and the placement the world has
// afterwards (the one it had, when refused).
struct PlacingAnswer {
    bool ok = false;
    std::string message;
    WorldPlacement placement;
};

PlacingAnswer placeWorld(WorldFlight& flight, double scale, bool ahead, const std::string& move, bool fit,
                       const std::string& up, const std::string& turn)
{
    const SceneOpened placed = flight.placeWorld(scale, ahead, move, fit, up, turn);
    return {placed.ok, placed.message, flight.placement()};
}

// The free flight's numbers, as the page shows them and its address keeps them.
emscripten::val travellerOf(const WorldFlight& flight)
{
    const Traveller t = flight.sight().traveller();
    emscripten::val o = emscripten::val::object();
    o.set("free", flight.sight().freeFlying());
    o.set("position", t.position);
    o.set("velocity", t.properVelocity());
    o.set("heading", t.heading);
    o.set("beta", t.beta());
    o.set("gamma", t.gamma());
    o.set("rapidity", t.rapidity);
    o.set("t", t.sceneTime);
    o.set("tau", t.ownTime);
    o.set("distance", t.distance);
    return o;
}

void setTraveller(WorldFlight& flight, const Traveller& traveller) { flight.sight().setTraveller(traveller); }

double mostWorldBytes()
{
    return static_cast<double>(WorldLimits{}.maxFileBytes);
}

} // namespace

EMSCRIPTEN_BINDINGS(orvane_worlds)
{
    flightbindings::registerFlightValues();
    emscripten::value_object<PlacingAnswer>("WorldPlaced")
        .field("ok", &PlacingAnswer::ok)
        .field("message", &PlacingAnswer::message)
        .field("placement", &PlacingAnswer::placement);
    flightbindings::bindFlight(emscripten::class_<WorldFlight>("WorldFlight")
                                   .function("openWorld", &WorldFlight::openWorld)
                                   .function("openModel", &WorldFlight::openModel)
                                   .function("placeWorld", &placeWorld)
                                   .function("segmentCount", &WorldFlight::segmentCount)
                                   .function("traveller", &travellerOf)
                                   .function("setTraveller", &setTraveller)
                                   .function("startFreeFlight", optional_override([](WorldFlight& f) {
                                       f.sight().startFreeFlight();
                                   }))
                                   .function("stopFreeFlight", optional_override([](WorldFlight& f) {
                                       f.sight().stopFreeFlight();
                                   }))
                                   // Own seconds under thrust +1, -1 or 0, or braking.
                                   .function("freeFly", optional_override([](WorldFlight& f, double seconds,
                                                                             int thrust, bool brake,
                                                                             double acceleration) {
                                       f.sight().freeFly(seconds, thrust, brake, acceleration);
                                   })));
    emscripten::function("mostWorldBytes", &mostWorldBytes);
}
