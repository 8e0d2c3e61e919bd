// The worlds' binding layer: a second module for the page, fetched only when
// a world is flown, so that the reader and the drawing of worlds add nothing
// to the page itself. Its world flight answers to the calls the scene's
// flight does (flightbindings.h), so that the page flies either alike.
#include "flightbindings.h"
#include "worldflight.h"

#include "lab/labview.h"
#include "world/world.h"
#include "world/worldreader.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <vector>

using emscripten::optional_override;

namespace {

// What placing answers: whether it took, and the placement the world has
// afterwards (the one it had, when refused).
struct PlacingAnswer {
    bool ok = false;
    std::string english; // why it was refused, in each of the page's languages
    std::string japanese;
    WorldPlacement placement;
};

PlacingAnswer placeWorld(WorldFlight& flight, double scale, bool ahead, const std::string& move, bool fit,
                       const std::string& up, const std::string& turn)
{
    const SceneOpened placed = flight.placeWorld(scale, ahead, move, fit, up, turn);
    return {placed.ok, placed.english, placed.japanese, flight.placement()};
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

// The files the user chose with a model, as the page hands them over: an
// object of their bytes by their names (null or undefined: none).
GivenFiles givenFilesOf(const emscripten::val& files)
{
    GivenFiles given;
    if (files.isNull() || files.isUndefined())
        return given;
    const emscripten::val names = emscripten::val::global("Object").call<emscripten::val>("keys", files);
    const std::size_t count = names["length"].as<std::size_t>();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = names[i].as<std::string>();
        given.insert_or_assign(name, files[name].as<std::string>());
    }
    return given;
}

SceneOpened openModel(WorldFlight& flight, const std::string& bytes, const std::string& name, bool creasesOnly,
                      double creaseDegrees, bool keepFaces, const emscripten::val& files)
{
    return flight.openModel(bytes, name, creasesOnly, creaseDegrees, keepFaces, givenFilesOf(files));
}

// The reading alone, for a worker: the segments as six numbers each in a
// Float64Array (moved to the page, not copied), or the reason in each of the
// page's languages.
emscripten::val readModel(const std::string& bytes, const std::string& name, bool creasesOnly,
                          double creaseDegrees, const emscripten::val& files)
{
    World read;
    const double degrees = creaseDegrees >= 0 && creaseDegrees <= 180 ? creaseDegrees : WorldEdges{}.creaseDegrees;
    WorldLimits limits;
    limits.keepFaces = false; // the lab draws lines only
    const Status result =
        ReadWorldGiven(bytes, WorldFormatOf(name), read, limits, givenFilesOf(files), {creasesOnly, degrees});
    emscripten::val answer = emscripten::val::object();
    answer.set("ok", result.ok());
    answer.set("english", result.ok() ? std::string() : result.refusal().text(Language::English));
    answer.set("japanese", result.ok() ? std::string() : result.refusal().text(Language::Japanese));
    static_assert(sizeof(WorldSegment) == 6 * sizeof(double), "a segment is six doubles, one after another");
    if (result.ok()) {
        const std::size_t count = read.segments.size() * 6;
        const double* first = count ? &read.segments.front().a.x : nullptr;
        emscripten::val numbers = emscripten::val::global("Float64Array").new_(count);
        numbers.call<void>("set", emscripten::val(emscripten::typed_memory_view(count, first)));
        answer.set("segments", numbers);
    }
    return answer;
}

// Copied in one piece into the module's memory, not number by number.
SceneOpened takeWorld(WorldFlight& flight, const emscripten::val& segments)
{
    std::vector<double> numbers(segments["length"].as<std::size_t>());
    emscripten::val(emscripten::typed_memory_view(numbers.size(), numbers.data())).call<void>("set", segments);
    return flight.takeWorld(numbers);
}

double mostWorldBytes()
{
    return static_cast<double>(WorldLimits{}.maxFileBytes);
}

} // namespace

EMSCRIPTEN_BINDINGS(orvane_worlds)
{
    flightbindings::registerFlightValues();
    emscripten::value_object<FaceAnswer>("FaceAnswer")
        .field("shaded", &FaceAnswer::shaded)
        .field("hit", &FaceAnswer::hit)
        .field("object", &FaceAnswer::object)
        .field("group", &FaceAnswer::group)
        .field("material", &FaceAnswer::material);
    emscripten::value_object<PlacingAnswer>("WorldPlaced")
        .field("ok", &PlacingAnswer::ok)
        .field("english", &PlacingAnswer::english)
        .field("japanese", &PlacingAnswer::japanese)
        .field("placement", &PlacingAnswer::placement);
    flightbindings::bindFlight(emscripten::class_<WorldFlight>("WorldFlight")
                                   .function("openWorld", &WorldFlight::openWorld)
                                   .function("openModel", &openModel)
                                   .function("takeWorld", &takeWorld)
                                   .function("placeWorld", &placeWorld)
                                   .function("segmentCount", &WorldFlight::segmentCount)
                                   .function("faceAt", &WorldFlight::faceAt)
                                   .function("legendsSideBySide", &WorldFlight::legendsSideBySide)
                                   .function("paneLegends", optional_override([](const WorldFlight& f) {
                                       const PaneLegends panes = f.paneLegends();
                                       emscripten::val o = emscripten::val::object();
                                       o.set("traveller", flightbindings::legendValue(panes.traveller));
                                       o.set("ordinary", flightbindings::legendValue(panes.ordinary));
                                       return o;
                                   }))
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
                                   }))
                                   .function("setSolid", &WorldFlight::setSolid)
                                   .function("solid", &WorldFlight::solid)
                                   .function("hasFaces", &WorldFlight::hasFaces)
                                   .function("setDivider", &WorldFlight::setDivider)
                                   .function("divider", &WorldFlight::divider)
                                   .function("visibilityCasts", &WorldFlight::visibilityCasts)
                                   .function("refining", &WorldFlight::refining)
                                   .function("sightTables", &WorldFlight::sightTables));
    emscripten::function("mostWorldBytes", &mostWorldBytes);
    emscripten::function("readModel", &readModel);
}
