#include "solid/raycaster.h"
#include "world/shippedworlds.h"
#include "world/worldreader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

// The two casters give the same answers on random rays through every shipped
// world: from random places within its bounds, in random directions, and
// from the traveller's start along the flight's forward half. Embree rounds
// the world to floats, so a ray that grazes an edge may pass on one side in
// one caster and the other in the other: at most one ray in a thousand.
TEST(ShippedWorlds, EmbreeAndTheHierarchyMeetTheSameFaces)
{
    if (!HaveEmbree())
        GTEST_SKIP() << "this build has no Embree";
    for (const std::string_view name : kShippedWorlds) {
        SCOPED_TRACE(std::string(name));
        World world;
        const auto file = std::filesystem::path(ORVANE_SHIPPED_WORLD_DIR) / (std::string(name) + ".obj");
        ASSERT_EQ(ReadWorldFile(file.string(), world).reason(), "");
        ASSERT_FALSE(world.faces.empty());
        const auto hierarchy = MakeHierarchyCaster(world.faces);
        const auto embree = MakeEmbreeCaster(world.faces);
        Vec3 low = world.faces[0].a, high = low;
        for (const WorldFace& f : world.faces)
            for (const Vec3& p : {f.a, f.b, f.c}) {
                low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
            }
        std::mt19937 dice(11);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        constexpr int kRays = 20000;
        int differ = 0;
        int hits = 0;
        for (int i = 0; i < kRays; ++i) {
            const bool fromStart = i % 2 == 0;
            const Vec3 origin = fromStart ? Vec3{0, 0, 0}
                                          : Vec3{low.x + unit(dice) * (high.x - low.x),
                                                 low.y + unit(dice) * (high.y - low.y),
                                                 low.z + unit(dice) * (high.z - low.z)};
            Vec3 d{2 * unit(dice) - 1, 2 * unit(dice) - 1, 2 * unit(dice) - 1};
            if (fromStart)
                d.z = std::abs(d.z) + 0.2;
            d = (1.0 / norm(d)) * d;
            const RayHit a = hierarchy->firstHit(origin, d);
            const RayHit b = embree->firstHit(origin, d);
            hits += a.hit();
            const bool same = a.hit() == b.hit()
                && (!a.hit() || std::abs(a.distance - b.distance) <= 1e-4 * a.distance + 1e-3);
            differ += !same;
            if (a.hit()) {
                EXPECT_TRUE(embree->anyHit(origin, d, a.distance * 1.01));
            }
        }
        EXPECT_GT(hits, kRays / 10);
        EXPECT_LE(differ, kRays / 1000) << differ << " rays differ";
    }
}
