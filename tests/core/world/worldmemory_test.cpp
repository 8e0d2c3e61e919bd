// How much memory reading a world takes, counted at every allocation: the
// operators new and delete of this test program are replaced (countedheap.h),
// so it has a program of its own.

#include "world/worldreader.h"

#include "countedheap.h"
#include "meshfiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <string>

#ifdef ORVANE_COUNTED_HEAP

namespace {

// Peak memory of the read beyond what was held before it (the text), and
// what the world keeps afterwards.
struct ReadCost {
    std::size_t segments;
    long long peakBeyondText;
    long long kept;
};

ReadCost measure(const std::string& text, WorldFormat format, bool keepFaces)
{
    World world;
    WorldLimits limits;
    limits.keepFaces = keepFaces;
    const long long before = countedheap::InUse();
    countedheap::StartPeak();
    const Status result = ReadWorld(text, format, world, limits);
    EXPECT_TRUE(result.ok()) << result.reason();
    return {world.segments.size(), countedheap::Peak() - before, countedheap::InUse() - before};
}

// A lattice of separate cubes: 12 edges each, every edge in two faces.
std::string cubes(int count)
{
    std::string text = "# cubes\n";
    for (int c = 0; c < count; ++c) {
        const int x = c % 40 * 3;
        const int z = c / 40 * 3;
        for (int i = 0; i < 8; ++i)
            text += "v " + std::to_string(x + (i & 1)) + " " + std::to_string((i >> 1) & 1) + " "
                + std::to_string(z + (i >> 2)) + "\n";
        text += "vn 0 1 0\nf -8 -7 -5 -6\nf -4 -3 -1 -2\nf -8 -7 -3 -4\nf -6 -5 -1 -2\n"
                "f -8 -6 -2 -4\nf -7 -5 -1 -3\n";
    }
    return text;
}

// One sheet of triangles: three edges a face, nearly all shared.
std::string sheet(int side)
{
    std::string text;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i)
            text += "v " + std::to_string(i) + ".25 0 " + std::to_string(j) + ".5\n";
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int a = j * (side + 1) + i + 1;
            const int b = a + 1;
            const int c = a + side + 1;
            const int d = c + 1;
            text += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(d) + "\n";
            text += "f " + std::to_string(a) + " " + std::to_string(d) + " " + std::to_string(c) + "\n";
        }
    return text;
}

// The same model with a comment after every face, as some exporters write
// them: read through a copy written again without them.
std::string commentedFaces(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        out += line + (line.rfind("f ", 0) == 0 ? " # a face\n" : "\n");
        start = end + 1;
    }
    return out;
}

std::string sceneText(int segments)
{
    std::string text;
    for (int s = 0; s < segments; ++s)
        text += std::to_string(s % 100) + ",-3.5," + std::to_string(s) + ","
            + std::to_string(s % 100 + 1) + ",-3.5," + std::to_string(s) + "\r\n";
    return text;
}

constexpr long long kBytesPerSegment = 200;

TEST(WorldMemory, AtMost200BytesASegmentBeyondTheFile)
{
    struct Model {
        const char* name;
        std::string text;
        WorldFormat format;
    };
    const TriangleMesh rippled = RippledSheet(224);
    const Model models[] = {{"cubes", cubes(8400), WorldFormat::Obj},
                            {"sheet of triangles", sheet(182), WorldFormat::Obj},
                            {"cubes, a comment after each face", commentedFaces(cubes(8400)), WorldFormat::Obj},
                            {"scene format", sceneText(100'000), WorldFormat::SceneText},
                            {"PLY text", PlyText(rippled), WorldFormat::Ply},
                            {"PLY binary", PlyBinary(rippled, false), WorldFormat::Ply},
                            {"STL text", StlText(rippled), WorldFormat::Stl},
                            {"STL binary", StlBinary(rippled), WorldFormat::Stl},
                            {"glTF", GltfEmbedded(rippled), WorldFormat::Gltf},
                            {"glb", Glb(rippled), WorldFormat::Gltf}};
    // Lines alone, as a front end drawing wires reads them, and with the
    // faces a solid drawing needs: the faces cost their triangles beside.
    for (const Model& m : models)
        for (const bool faces : {false, true}) {
            const ReadCost cost = measure(m.text, m.format, faces);
            ASSERT_GT(cost.segments, 99'000u) << m.name;
            const double perSegment = static_cast<double>(cost.peakBeyondText) / static_cast<double>(cost.segments);
            std::printf("%s, %s: %zu segments, %.1f bytes a segment at the peak, %.1f kept\n", m.name,
                        faces ? "with faces" : "lines only", cost.segments, perSegment,
                        static_cast<double>(cost.kept) / static_cast<double>(cost.segments));
            EXPECT_LE(cost.peakBeyondText, kBytesPerSegment * static_cast<long long>(cost.segments))
                << m.name << (faces ? ", with faces" : ", lines only");
        }
}

} // namespace

#else

TEST(WorldMemory, AtMost200BytesASegmentBeyondTheFile)
{
    GTEST_SKIP() << "counts allocations through glibc's malloc_usable_size";
}

#endif
