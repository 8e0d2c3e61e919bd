// Feeds arbitrary bytes to the world reader, as OBJ and as the scene format,
// and checks what it promises: a world it accepts holds only points the
// renderers can draw, no more segments than the input could describe, and a
// world it refuses is left exactly as it was, with a reason. A world read is
// then placed as a model of one's own is (fitted, stood up, turned): placed,
// its points stay usable; refused, it stays as read.

#include "fuzzcheck.h"

#include "world/placement.h"
#include "world/worldreader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool usable(const Vec3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)
        && std::isfinite(p.x * p.x + p.y * p.y + p.z * p.z);
}

void readAs(std::string_view text, WorldFormat format, World& world)
{
    const World before = world;
    WorldLimits limits;
    limits.maxSegments = 100'000;
    const Status result = ReadWorld(text, format, world, limits);
    FuzzCheck(result.ok() || FuzzSaidInJapanese(result.refusal()), "a refusal is said in Japanese too");
    if (!result.ok()) {
        FuzzCheck(world.segments == before.segments, "a refused world leaves the old one");
        return;
    }
    // An OBJ segment takes at least two bytes of a reference, a scene's six fields.
    FuzzCheck(world.segments.size() <= text.size() / 2 + 1, "segments bounded by the input");
    FuzzCheck(world.segments.size() <= limits.maxSegments, "segments within the limit");
    for (const WorldSegment& s : world.segments)
        FuzzCheck(usable(s.a) && usable(s.b), "every point finite, with a finite distance");
    FuzzCheck(!world.segments.empty(), "a world read has something to draw");

    WorldPlacement placement;
    placement.fit = true;
    placement.up = WorldUp::Z;
    placement.turn = {30, -45, 200};
    World placed = world;
    const Result<WorldPlaced> put = PlaceWorld(placed, placement);
    FuzzCheck(put.ok() || FuzzSaidInJapanese(put.refusal()), "a refused placement is said in Japanese too");
    if (!put.ok()) {
        FuzzCheck(placed.segments == world.segments, "a refused placement leaves the world as read");
        return;
    }
    FuzzCheck(std::isfinite(put->scale) && put->scale > 0.0, "a fitted scale above 0");
    for (const WorldSegment& s : placed.segments)
        FuzzCheck(usable(s.a) && usable(s.b), "every placed point finite, with a finite distance");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static World world{{{{1, 2, 3}, {4, 5, 6}}}, {}, {}};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readAs(text, WorldFormat::Obj, world);
    readAs(text, WorldFormat::SceneText, world);
    return 0;
}
