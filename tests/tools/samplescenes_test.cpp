/*
 * Checks the sample scene and world builders against the files on disk, and those files against
 * the readers that load them. Builder output is compared as whole text, so a change in number
 * formatting shows up as well as a change in geometry. Folder listings are then compared as sets
 * with the expected names, which catches a file too many as well as one too few. The world checks
 * are compiled only where ORVANE_SHIPPED_WORLD_DIR is defined.
 */
#include "samplescenes.h"

#include "scene/scenereader.h"
#include "shared/sharedstate.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives bare file names, extension included, so that sets from different folders can be compared.
// Subfolders are not searched, and a folder that cannot be opened throws, which fails the calling
// test.
std::set<std::string> sceneFilesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".txt")
            names.insert(entry.path().filename().string());
    return names;
}

TEST(SampleScenes, RegeneratingGivesTheCommittedFilesByteForByte)
{
    const std::filesystem::path committed = ORVANE_SCENE_SOURCE_DIR;
    std::set<std::string> generated;
    for (const SampleScene& scene : SampleScenes()) {
        const std::string file = scene.name + ".txt";
        generated.insert(file);
        EXPECT_EQ(SceneFileText(scene), TempDir::read(committed / file))
            << file << " differs from its builder: run the regenerate-scenes target";
    }
    // The loop above starts from the builders and cannot notice a leftover file; comparing the
    // sets does.
    EXPECT_EQ(sceneFilesIn(committed), generated) << "a committed scene has no builder";
}

// Expected values for one file. The segment count must match exactly, the two depths to within
// 1e-9.
struct ShippedScene {
    const char* file;
    int segments;
    double nearestZ; // of all samples, before the first tick
    double farthestZ;
};

// Every scene starts in front of the viewer and reaches far enough to be
// flown through for a while at the default step of 20.
const ShippedScene kShipped[] = {
    {"tunnel.txt", 96, 100.0, 1900.0},
    {"corridor.txt", 74, 100.0, 2100.0},
    {"lattice.txt", 96, 200.0, 2000.0},
    {"road.txt", 92, 50.0, 3050.0},
    {"helix.txt", 96, 100.0, 2500.0},
};

TEST(SampleScenes, EveryShippedSceneIsAcceptedByTheProgramsReader)
{
    const std::filesystem::path shipped = ORVANE_SHIPPED_SCENE_DIR;
    std::set<std::string> listed;
    for (const ShippedScene& row : kShipped) {
        SCOPED_TRACE(row.file);
        listed.insert(row.file);
        auto model = std::make_unique<SceneModel>();
        const Status read = ReadSceneFile((shipped / row.file).string(), *model);
        // An unreadable scene ends the whole test here, so later rows and the folder comparison
        // are not reached.
        ASSERT_TRUE(read.ok()) << read.reason();
        EXPECT_EQ(model->SegmentCount, row.segments);

        double nearest = std::numeric_limits<double>::max();
        double farthest = std::numeric_limits<double>::lowest();
        // A segment cut into n divisions has n + 1 samples, both ends included, hence the <= in
        // the inner loop: 4 divisions give k = 0 to 4.
        for (int s = 0; s < model->SegmentCount; ++s)
            for (int k = 0; k <= model->SegmentDivisions[s]; ++k) {
                nearest = std::min(nearest, model->ScenePoints[s][k].z);
                farthest = std::max(farthest, model->ScenePoints[s][k].z);
            }
        EXPECT_NEAR(nearest, row.nearestZ, 1e-9);
        EXPECT_NEAR(farthest, row.farthestZ, 1e-9);
    }
    EXPECT_EQ(sceneFilesIn(shipped), listed) << "a shipped scene is missing from this table";
}

TEST(SampleScenes, CoordinatesAreWrittenToAThousandthWithoutNoise)
{
    // The rows cover rounding down and up, trailing zeros dropped, and a carry into the whole part
    // (2999.9996 gives 3000). Both -0.0004 and -0.0 must come out as 0, without a minus sign.
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {100.0, "100"},       {-96.59258262890683, "-96.593"}, {25.881904510252074, "25.882"},
        {0.5, "0.5"},         {-0.0004, "0"},                  {-0.0, "0"},
        {1e-3, "0.001"},      {2999.9996, "3000"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FormatCoordinate(row.value), row.text) << row.value;
}

} // namespace

#ifdef ORVANE_SHIPPED_WORLD_DIR
#include "sampleworlds.h"
#include "world/shippedworlds.h"
#include "world/worldreader.h"

namespace {

// The worlds the build wrote beside the program: the core's list of them,
// each from its builder, each read by the program's own reader, each large enough to need
// a world's drawing and starting ahead of the traveller.
TEST(SampleWorlds, EveryShippedWorldIsReadAndLarge)
{
    const std::filesystem::path shipped = ORVANE_SHIPPED_WORLD_DIR;
    const std::vector<SampleWorld> builtWorlds = SampleWorlds();
    // Stops on a length mismatch, because the next loop indexes both lists with the same i. Order
    // matters too: names are compared position by position.
    ASSERT_EQ(builtWorlds.size(), kShippedWorlds.size());
    for (std::size_t i = 0; i < builtWorlds.size(); ++i)
        EXPECT_EQ(builtWorlds[i].name, kShippedWorlds[i]) << "the builders' worlds are the list's";
    for (const SampleWorld& built : builtWorlds) {
        const std::filesystem::path file = shipped / (built.name + ".obj");
        EXPECT_EQ(TempDir::read(file), ObjFileText(built)) << file << " is not its builder's";
        World world;
        const Status read = ReadWorldFile(file.string(), world);
        ASSERT_TRUE(read.ok()) << built.name << ": " << read.reason();
        std::printf("%s: %zu segments\n", built.name.c_str(), world.segments.size());
        EXPECT_GE(world.segments.size(), 5000u) << built.name;
        EXPECT_LE(world.segments.size(), 100000u) << built.name;
        // Infinity would pass the last check if there were no segments, but the lower bound of
        // 5000 has already failed such a world.
        double nearest = std::numeric_limits<double>::infinity();
        for (const WorldSegment& s : world.segments)
            nearest = std::min({nearest, s.a.z, s.b.z});
        EXPECT_GT(nearest, 0.0) << built.name << " starts behind the traveller";
    }
}

} // namespace
#endif
