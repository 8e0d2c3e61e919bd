// Feeds arbitrary bytes to the flight path reader and checks what it
// promises: a refusal names its line (or says the path is empty), and a path
// it accepts can be flown to its end with every number finite and β below 1.

#include "fuzzcheck.h"

#include "flight/flightpath.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Result<FlightPath> path = ReadFlightPath(text);
    if (!path) {
        const std::string& reason = path.reason();
        FuzzCheck(reason.rfind("line ", 0) == 0 || reason == "the path has no command",
                  "a refusal names its line");
        FuzzCheck(FuzzSaidInJapanese(path.refusal()), "a refusal is said in Japanese too");
        return 0;
    }
    FuzzCheck(!path->commands.empty(), "an accepted path has a command");
    const double total = path->seconds();
    FuzzCheck(std::isfinite(total) && total >= 0.0 && total <= kPathMostSeconds, "the path's time is bounded");
    const PathFlight flight(*path, TravellerAt({}, kFlightDirection, 0.5), {}, 100.0);
    for (const double share : {0.0, 0.37, 1.0}) {
        const PathFlight::Moment m = flight.at(total * share);
        FuzzCheck(finite(m.traveller.position) && finite(m.traveller.heading), "the traveller stays finite");
        FuzzCheck(m.traveller.beta() < 1.0 && m.traveller.beta() >= 0.0, "β stays below 1");
        FuzzCheck(std::isfinite(m.traveller.sceneTime) && m.traveller.sceneTime >= m.traveller.ownTime * 0.999999,
                  "the scene's clock never runs slower than the traveller's");
        FuzzCheck(std::isfinite(m.view.yawDeg) && std::isfinite(m.view.pitchDeg), "the view stays finite");
    }
    return 0;
}
