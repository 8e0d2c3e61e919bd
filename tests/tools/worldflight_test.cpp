#include "meshfiles.h"
#include "rendertool.h"
#include "rowname.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rendertool;

// A ring of squares around the axis, written as OBJ (y up, looking along
// -z) and as the same segments in the scene format (y down, looking along +z).
struct RingWorld {
    std::string obj;
    std::string scene;
    int segments = 0;
};

RingWorld ring(int squares)
{
    RingWorld w;
    for (int i = 0; i < squares; ++i) {
        const double a = 6.283185307179586 * i / squares;
        const double x = 200 * std::cos(a), y = 120 * std::sin(a), z = -300.0 - 15 * i;
        const double corners[4][3] = {{x, y, z}, {x + 20, y, z}, {x + 20, y + 20, z}, {x, y + 20, z}};
        for (const auto& c : corners)
            w.obj += "v " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
        w.obj += "f -4 -3 -2 -1\n";
        for (int k = 0; k < 4; ++k) {
            const auto& p = corners[k];
            const auto& q = corners[(k + 1) % 4];
            w.scene += std::to_string(p[0]) + "," + std::to_string(-p[1]) + "," + std::to_string(-p[2]) + ","
                + std::to_string(q[0]) + "," + std::to_string(-q[1]) + "," + std::to_string(-q[2]) + "\r\n";
        }
        w.segments += 4;
    }
    return w;
}

std::string read(const fs::path& p) { return TempDir::read(p); }

// Lit pixels of one picture with no lit pixel of the other beside them: the
// two draw the same segments when this is none, though the pieces of a
// segment drawn from its other end fall a fraction of a pixel apart.
int strayPixels(const fs::path& a, const fs::path& b)
{
    const QImage one(QString::fromStdString(a.string()));
    const QImage other(QString::fromStdString(b.string()));
    if (one.size() != other.size())
        return -1;
    int stray = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            if (qGray(one.pixel(x, y)) < 64)
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = other.valid(x + dx, y + dy) && qGray(other.pixel(x + dx, y + dy)) > 0;
            stray += !near;
        }
    return stray;
}

int litPixels(const fs::path& png)
{
    const QImage image(QString::fromStdString(png.string()));
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += qGray(image.pixel(x, y)) > 0;
    return lit;
}

TEST(WorldFlight, AnObjFliesAsTheSameSegmentsInTheSceneFormat)
{
    RenderTool tool;
    const RingWorld w = ring(40); // 160 segments: more than a window's scene holds
    const std::string obj = tool.dir().write("ring.obj", w.obj).string();
    const std::string text = tool.dir().write("ring.txt", w.scene).string();
    const std::vector<std::string> flight{"--beta", "0.8", "--mode", "2", "--frames", "6", "--scale", "2"};

    std::vector<std::string> a{obj, "--out", tool.arg("a")};
    std::vector<std::string> b{"--world", text, "--out", tool.arg("b")};
    a.insert(a.end(), flight.begin(), flight.end());
    b.insert(b.end(), flight.begin(), flight.end());
    const ToolRun runA = tool.run(a);
    const ToolRun runB = tool.run(b);
    ASSERT_EQ(runA.exitCode, 0) << runA.err;
    ASSERT_EQ(runB.exitCode, 0) << runB.err;
    for (const std::string& name : filesIn(tool.path("a"))) {
        EXPECT_EQ(strayPixels(tool.path("a") / name, tool.path("b") / name), 0) << name;
        EXPECT_EQ(strayPixels(tool.path("b") / name, tool.path("a") / name), 0) << name;
        EXPECT_GT(litPixels(tool.path("a") / name), 2000) << name;
    }
    EXPECT_EQ(filesIn(tool.path("a")).size(), 6u);

    // The vector frame holds every one of them: one chain a segment or more.
    const ToolRun svg = tool.run({obj, "--mode", "0", "--frames", "1", "--format", "svg", "--out", tool.arg("svg")});
    ASSERT_EQ(svg.exitCode, 0) << svg.err;
    const std::string page = read(tool.path("svg") / "frame_0001.svg");
    std::size_t chains = 0;
    for (std::size_t at = page.find("<polyline"); at != std::string::npos; at = page.find("<polyline", at + 1))
        ++chains;
    EXPECT_GE(chains, static_cast<std::size_t>(w.segments));
}

// The same triangles in every model format fly as the same picture.
TEST(WorldFlight, EveryModelFormatFliesAsItsObj)
{
    RenderTool tool;
    const TriangleMesh sheet = RippledSheet(12);
    const std::pair<const char*, std::string> files[] = {
        {"sheet.obj", ObjText(sheet)},           {"sheet.ply", PlyBinary(sheet, true)},
        {"sheet-text.ply", PlyText(sheet)},      {"sheet.stl", StlBinary(sheet)},
        {"sheet-text.stl", StlText(sheet)},      {"sheet.glb", Glb(sheet)},
        {"sheet.gltf", GltfEmbedded(sheet)}};
    for (const auto& [name, bytes] : files) {
        const std::string model = tool.dir().write(name, bytes).string();
        const ToolRun run = tool.run({model, "--world-ahead", "--world-scale", "20", "--beta", "0.5", "--frames",
                                      "1", "--out", tool.arg(std::string("out-") + name)});
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
    }
    const fs::path obj = tool.path("out-sheet.obj") / "frame_0001.png";
    EXPECT_GT(litPixels(obj), 500);
    for (const auto& [name, bytes] : files) {
        const fs::path png = tool.path(std::string("out-") + name) / "frame_0001.png";
        EXPECT_EQ(strayPixels(png, obj), 0) << name;
        EXPECT_EQ(strayPixels(obj, png), 0) << name;
    }
}

// Pixels whose colour differs between the two pictures by more than a
// little in any channel; -1 when their sizes differ.
int differentPixels(const fs::path& a, const fs::path& b)
{
    const QImage one(QString::fromStdString(a.string()));
    const QImage other(QString::fromStdString(b.string()));
    if (one.size() != other.size())
        return -1;
    int different = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb p = one.pixel(x, y), q = other.pixel(x, y);
            different += std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8
                || std::abs(qBlue(p) - qBlue(q)) > 8;
        }
    return different;
}

// Drawn solid, the same triangles in every model format hide the same lines
// and shade the same pixels as their OBJ, in the neutral grey of a model
// without colours. (STL's corners welded in another order draw some edges
// from their other end, a fraction of a pixel apart, as for the lines.)
TEST(WorldFlight, EveryModelFormatIsSolidAsItsObj)
{
    RenderTool tool;
    const TriangleMesh sheet = RippledSheet(12);
    const std::pair<const char*, std::string> files[] = {
        {"sheet.obj", ObjText(sheet)},      {"sheet.ply", PlyBinary(sheet, false)},
        {"sheet-text.ply", PlyText(sheet)}, {"sheet.stl", StlBinary(sheet)},
        {"sheet-text.stl", StlText(sheet)}, {"sheet.glb", Glb(sheet)},
        {"sheet.gltf", GltfEmbedded(sheet)}};
    for (const char* solid : {"lines", "shaded"})
        for (const auto& [name, bytes] : files) {
            const std::string model = tool.dir().write(name, bytes).string();
            // Turned to face the traveller, so that its faces fill much of the picture.
            const ToolRun run = tool.run({model, "--world-fit", "--world-turn", "0,60,0", "--beta", "0.5", "--solid",
                                          solid, "--frames", "1", "--quiet", "--out",
                                          tool.arg(std::string(solid) + "-" + name)});
            ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        }
    const fs::path lines = tool.path("lines-sheet.obj") / "frame_0001.png";
    const fs::path shaded = tool.path("shaded-sheet.obj") / "frame_0001.png";
    const int covered = litPixels(shaded);
    EXPECT_GT(covered, 5000);
    EXPECT_GT(litPixels(lines), 1000);
    const QImage grey(QString::fromStdString(shaded.string()));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const fs::path png = tool.path(std::string("lines-") + name) / "frame_0001.png";
        EXPECT_EQ(strayPixels(png, lines), 0);
        EXPECT_EQ(strayPixels(lines, png), 0);
        const int different = differentPixels(tool.path(std::string("shaded-") + name) / "frame_0001.png", shaded);
        EXPECT_GE(different, 0);
        EXPECT_LE(different, covered / 100);
    }
    // No colour of its own: the lit faces are grey, red, green and blue alike.
    int greyish = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = grey.pixel(x, y);
            greyish += qGray(p) > 0 && std::abs(qRed(p) - qBlue(p)) <= 2 && std::abs(qRed(p) - qGreen(p)) <= 2;
        }
    EXPECT_EQ(greyish, covered);
}

// A glTF's material colours its faces by its base colour factor: shaded, the
// sheet is gold where its OBJ is grey; its lines are white as every model's.
TEST(WorldFlight, AGltfsBaseColourShowsShaded)
{
    RenderTool tool;
    const TriangleMesh sheet = RippledSheet(12);
    const std::string gold = tool.dir().write("gold.gltf", WithMaterial(GltfEmbedded(sheet), "gold", 1.0, 0.6, 0.1)).string();
    const ToolRun run = tool.run({gold, "--world-fit", "--world-turn", "0,60,0", "--beta", "0.05", "--solid", "shaded",
                                  "--no-solid-edges", "--frames", "1", "--quiet", "--out", tool.arg("gold")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage image(QString::fromStdString((tool.path("gold") / "frame_0001.png").string()));
    int lit = 0;
    int golden = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qGray(p) < 40)
                continue;
            ++lit;
            golden += qRed(p) > qGreen(p) && qGreen(p) > qBlue(p) && qBlue(p) * 2 < qRed(p);
        }
    EXPECT_GT(lit, 3000);
    EXPECT_GT(golden, lit * 99 / 100);
}

// A flat sheet of triangles: with creases only, its outline alone is drawn.
TEST(WorldFlight, CreasesLeaveAFlatSheetItsOutline)
{
    RenderTool tool;
    TriangleMesh flat = RippledSheet(12);
    for (auto& p : flat.points)
        p[1] = 0;
    const std::string model = tool.dir().write("flat.stl", StlBinary(flat)).string();
    const auto lit = [&](std::vector<std::string> args, const std::string& out) {
        args.insert(args.begin(), {model, "--world-ahead", "--world-scale", "20", "--world-move", "0,100,0",
                                   "--frames", "1", "--out", tool.arg(out)});
        const ToolRun run = tool.run(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return litPixels(tool.path(out) / "frame_0001.png");
    };
    const int all = lit({}, "all");
    const int creases = lit({"--world-edges", "creases"}, "creases");
    EXPECT_GT(creases, 200);
    EXPECT_LT(creases * 3, all);
    // At 0 degrees flat faces still meet at no angle above it.
    EXPECT_EQ(lit({"--world-edges", "creases", "--world-crease", "0"}, "zero"), creases);
    EXPECT_EQ(lit({"--world-edges", "all"}, "all-again"), all);
}

TEST(WorldFlight, PlacedAheadTheWholeWorldIsInFrontAndSmall)
{
    RenderTool tool;
    const std::string obj = tool.dir().write("ring.obj", ring(40).obj).string();
    // As read, the ring lies ahead at 300 to 900; moved 5000 back and then
    // put ahead by --world-ahead, the last move wins: 1000 units beyond.
    const ToolRun far = tool.run({obj, "--world-move", "0,0,1000", "--world-ahead", "--world-scale", "0.5",
                                  "--frames", "1", "--out", tool.arg("far")});
    const ToolRun near = tool.run({obj, "--frames", "1", "--out", tool.arg("near")});
    ASSERT_EQ(far.exitCode, 0) << far.err;
    ASSERT_EQ(near.exitCode, 0) << near.err;
    const int farLit = litPixels(tool.path("far") / "frame_0001.png");
    EXPECT_GT(farLit, 50);
    EXPECT_LT(farLit * 4, litPixels(tool.path("near") / "frame_0001.png"));
}

// The extent of the lit pixels of a picture: width and height, 0 when none is lit.
std::pair<int, int> litExtent(const fs::path& png)
{
    const QImage image(QString::fromStdString(png.string()));
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? std::pair(0, 0) : std::pair(right - left + 1, bottom - top + 1);
}

// A box of the given sides with a corner at (x, y, z), as OBJ: 12 edges.
std::string box(double x, double y, double z, double w, double h, double d)
{
    std::string obj;
    for (int k = 0; k < 8; ++k)
        obj += "v " + std::to_string(x + (k & 1) * w) + " " + std::to_string(y + (k >> 1 & 1) * h) + " "
            + std::to_string(z + (k >> 2 & 1) * d) + "\n";
    return obj + "f 1 2 4 3\nf 5 6 8 7\nf 1 2 6 5\nf 3 4 8 7\n";
}

// A model a fiftieth of a unit across, far off the axis: at scale 1 a dot,
// fitted a box whose front fills the classical picture's height (a face 1000
// across, 300 ahead, less the first frame's step of 20: 2 x 100 x 500 / 280
// = 357 of its 360 pixels), with a line that says what was done.
TEST(WorldFlight, AFittedModelIsSeenAndTheToolSaysHowItPlacedIt)
{
    RenderTool tool;
    const std::string obj = tool.dir().write("tiny.obj", box(5, 5, -10, 0.02, 0.02, 0.02)).string();
    const std::vector<std::string> frame{"--mode", "1", "--frames", "1"};
    std::vector<std::string> plain{obj, "--out", tool.arg("plain")};
    std::vector<std::string> fitted{obj, "--world-fit", "--out", tool.arg("fitted")};
    plain.insert(plain.end(), frame.begin(), frame.end());
    fitted.insert(fitted.end(), frame.begin(), frame.end());
    const ToolRun asRead = tool.run(plain);
    const ToolRun fit = tool.run(fitted);
    ASSERT_EQ(asRead.exitCode, 0) << asRead.err;
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    EXPECT_LT(litPixels(tool.path("plain") / "frame_0001.png"), 10);
    const auto [width, height] = litExtent(tool.path("fitted") / "frame_0001.png");
    EXPECT_NEAR(width, 357, 3);
    EXPECT_NEAR(height, 357, 3);
    // Read with y and z turned over, 0.02 on each side; 1000 / 0.02 fits it,
    // centred on the axis, its near face 300 ahead.
    EXPECT_NE(fit.err.find("12 segments, as read from 5,-5.02,9.98 to 5.02,-5,10 (0.02 x 0.02 x 0.02); "
                           "scale 50000; placed from -500,-500,300 to 500,500,1300"),
              std::string::npos)
        << fit.err;

    fitted.push_back("-q");
    const ToolRun quiet = tool.run(fitted);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
}

// A tower four times as tall as it is wide, in a Z-up file: stood up by
// --world-up z it is tall in the picture; read as y-up it lies along the
// flight and is seen end on, as wide as it is tall.
TEST(WorldFlight, AZUpModelStandsUpInThePicture)
{
    RenderTool tool;
    const std::string obj = tool.dir().write("tower.obj", box(0, 0, 0, 1, 1, 4)).string();
    const auto extent = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args{obj, "--world-fit", "--mode", "0", "--frames", "1", "--out", tool.arg(name)};
        args.insert(args.end(), extra.begin(), extra.end());
        const ToolRun run = tool.run(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return litExtent(tool.path(name) / "frame_0001.png");
    };
    const auto [upWidth, upHeight] = extent("up", {"--world-up", "z"});
    EXPECT_GT(upHeight, 2 * upWidth);
    const auto [lyingWidth, lyingHeight] = extent("lying", {});
    EXPECT_NEAR(lyingWidth, lyingHeight, 2);
    // Turned a quarter about the picture's z, the standing tower lies across.
    const auto [rolledWidth, rolledHeight] = extent("rolled", {"--world-up", "z", "--world-turn", "0,0,90"});
    EXPECT_GT(rolledWidth, 2 * rolledHeight);
}

// A UTF-16 file, as some Windows programs write, is read as its text.
TEST(WorldFlight, AUtf16ModelIsReadAsItsText)
{
    RenderTool tool;
    std::string utf16 = "\xFF\xFE";
    for (const char c : box(0, 0, -1, 1, 1, 1))
        utf16 += std::string{c, '\0'};
    const std::string obj = tool.dir().write("wide.obj", utf16).string();
    const ToolRun run = tool.run({obj, "--world-fit", "--frames", "1", "--out", tool.arg("out")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("12 segments"), std::string::npos) << run.err;
    EXPECT_GT(litPixels(tool.path("out") / "frame_0001.png"), 500);
}

// Models as modelling and CAD programs and scanners wrote them, from Debian's
// packages of test and demonstration models (installed by the project's
// install-deps): each is read, fitted and seen, as large as fitting makes it.
struct RealModel {
    const char* name;
    const char* package;
    const char* path;
    std::vector<std::string> extra = {};
};

class RealModels : public ::testing::TestWithParam<RealModel> {};

TEST_P(RealModels, AreReadFittedAndSeen)
{
    const RealModel& m = GetParam();
    if (!fs::exists(m.path))
        GTEST_SKIP() << m.path << " is not here: Debian's " << m.package << " holds it";
    RenderTool tool;
    std::vector<std::string> args{"--world", m.path, "--world-fit", "--mode", "1", "--frames", "1",
                                  "--out", tool.arg("out")};
    args.insert(args.end(), m.extra.begin(), m.extra.end());
    const ToolRun run = tool.run(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(" segments, as read from "), std::string::npos) << run.err;
    // In the classical image the largest side, fitted to 1000 units 280 ahead,
    // spans about 357 pixels; a model longest in depth is turned to show it.
    const auto [width, height] = litExtent(tool.path("out") / "frame_0001.png");
    EXPECT_GT(std::max(width, height), 150) << width << " x " << height;
    EXPECT_LE(std::max(width, height), 360) << width << " x " << height;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RealModels,
    ::testing::Values(
        RealModel{"stanford_bunny_obj", "glmark2-data", "/usr/share/glmark2/models/bunny.obj"},
        RealModel{"blender_ply", "assimp-testmodels", "/usr/share/assimp/models/PLY/Wuson.ply", {"--world-turn", "90,0,0"}},
        RealModel{"blender_obj", "assimp-testmodels", "/usr/share/assimp/models/OBJ/WusonOBJ.obj", {"--world-turn", "90,0,0"}},
        RealModel{"spider_binary_stl", "assimp-testmodels", "/usr/share/assimp/models/STL/Spider_binary.stl"},
        RealModel{"spider_text_stl", "assimp-testmodels", "/usr/share/assimp/models/STL/Spider_ascii.stl"},
        RealModel{"engine_glb", "assimp-testmodels",
                  "/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb"}),
    RowName());

struct RefusedWorld {
    const char* name;
    const char* file;
    std::string text;
    const char* message;
};

class RefusedWorlds : public ::testing::TestWithParam<RefusedWorld> {};

TEST_P(RefusedWorlds, ExitTwoNamingTheLineAndWriteNothing)
{
    const RefusedWorld& c = GetParam();
    RenderTool tool;
    const std::string world = tool.dir().write(c.file, c.text).string();
    // Drawn as lines or solid, when the faces are read too.
    for (const char* solid : {"none", "shaded"}) {
        SCOPED_TRACE(solid);
        const ToolRun run = tool.run({"--world", world, "--solid", solid, "--frames", "2", "--out", tool.arg("out")});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(std::string("cannot be read: ") + c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(tool.path("out")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedWorlds,
    ::testing::Values(
        RefusedWorld{"bad number", "m.obj", "v 0 0 0\nv 1 x 0\nl 1 2\n", "line 2: \"x\" is not a number"},
        RefusedWorld{"index zero", "m.obj", "v 0 0 0\nv 1 0 0\n\nf 0 1 2\n", "line 4: vertex index 0"},
        RefusedWorld{"index out of range", "m.obj", "v 0 0 0\nl 1 2\n", "line 2: vertex 2, but the file has 1"},
        RefusedWorld{"binary", "m.obj", std::string("v 0 0 0\n\0\0\0", 11), "line 2: a control byte"},
        RefusedWorld{"scene format cut short", "m.txt", "1,2,3,4,5,6\r\n1,2,3\r\n", "line 2: the file ends within segment 2"},
        RefusedWorld{"only points", "m.obj", "v 0 0 0\nv 1 0 0\np 1 2\n",
                     "nothing to draw: the model has only points (p), and no lines (l) or faces (f)"},
        RefusedWorld{"an empty scene file", "m.txt", "", "nothing to draw: the file holds no segment"},
        RefusedWorld{"ply index out of range", "m.ply",
                     "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
                     "property float z\nelement edge 1\nproperty int vertex1\nproperty int vertex2\nend_header\n"
                     "0 0 0\n0 1\n",
                     "line 12: edge 1: vertex index 1 out of range"},
        RefusedWorld{"ply face index out of range", "m.ply",
                     "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                     "property float z\nelement face 2\nproperty list uchar int vertex_indices\nend_header\n"
                     "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n4 0 1 2 7\n",
                     "line 14: face 2: vertex index 7 out of range (the model has 3 vertices)"},
        RefusedWorld{"ply binary face list cut short", "m.ply",
                     std::string("ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty uchar x\n"
                                 "property uchar y\nproperty uchar z\nelement face 1\n"
                                 "property list uchar uchar vertex_indices\nend_header\n")
                         + std::string("\0\0\0\1\0\0\0\1\0\3\0\1", 12),
                     "byte 180, face 1: a list of 3 items, more than the file holds"},
        RefusedWorld{"gltf index accessor longer than its view", "m.gltf",
                     [] {
                         std::string s = GltfEmbedded(RippledSheet(1));
                         s.replace(s.find("\"count\":6"), 9, "\"count\":7");
                         return s;
                     }(),
                     "mesh 0, primitive 0: accessor 1: 7 elements, more than buffer view 1 holds"},
        RefusedWorld{"stl cut short", "m.STL", StlBinary(RippledSheet(2)).substr(0, 200),
                     "byte 184, triangle 3: the file ends within it"},
        RefusedWorld{"glb chunk beyond the file", "m.glb", Glb(RippledSheet(2)).substr(0, 60),
                     "byte 8: the header gives a length"}),
    RowName());

struct PlacementOption {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class BadPlacement : public ::testing::TestWithParam<PlacementOption> {};

TEST_P(BadPlacement, IsRefusedWithTwo)
{
    const PlacementOption& c = GetParam();
    RenderTool tool;
    tool.dir().write("ring.obj", ring(2).obj);
    tool.dir().write("two.txt", kTwoSegments);
    std::vector<std::string> args;
    for (const std::string& a : c.args)
        args.push_back(a == "OBJ" ? tool.arg("ring.obj") : a == "TXT" ? tool.arg("two.txt") : a);
    args.insert(args.end(), {"--out", tool.arg("out")});
    const ToolRun run = tool.run(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(tool.path("out")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadPlacement,
    ::testing::Values(
        PlacementOption{"placing a window scene", {"TXT", "--world-ahead"}, "--world-ahead places a world"},
        PlacementOption{"edges of a window scene", {"TXT", "--world-edges", "creases"},
                        "--world-edges chooses a model's edges"},
        PlacementOption{"edges neither all nor creases", {"OBJ", "--world-edges", "some"}, "must be all or creases"},
        PlacementOption{"a crease beyond 180", {"OBJ", "--world-edges", "creases", "--world-crease", "200"},
                        "must be a number from 0 to 180"},
        PlacementOption{"a crease without creases", {"OBJ", "--world-crease", "10"},
                        "--world-crease goes with --world-edges creases"},
        PlacementOption{"scale zero", {"OBJ", "--world-scale", "0"}, "--world-scale 0: must be a number above 0"},
        PlacementOption{"move of two numbers", {"OBJ", "--world-move", "1,2"}, "must be three numbers X,Y,Z"},
        PlacementOption{"a world and a scene", {"--world", "OBJ", "TXT"}, "give one"},
        PlacementOption{"move beyond a double", {"OBJ", "--world-move", "1,1e400,2"}, "--world-move 1,1e400,2: 1e400 is out of range"},
        PlacementOption{"fitting a window scene", {"TXT", "--world-fit"}, "--world-fit places a world"},
        PlacementOption{"turning a window scene", {"TXT", "--world-turn", "1,2,3"}, "--world-turn places a world"},
        PlacementOption{"up that is no axis", {"OBJ", "--world-up", "x"}, "--world-up x: must be y or z"},
        PlacementOption{"up in capitals", {"OBJ", "--world-up", "Z"}, "--world-up Z: must be y or z"},
        PlacementOption{"turn of two numbers", {"OBJ", "--world-turn", "90,0"},
                        "--world-turn 90,0: must be three numbers YAW,PITCH,ROLL"},
        PlacementOption{"turn beyond a double", {"OBJ", "--world-turn", "0,1e400,0"}, "1e400 is out of range"},
        PlacementOption{"fitted, then too far", {"OBJ", "--world-fit", "--world-scale", "1e200"},
                        "placed there, the world's coordinates are too large"},
        PlacementOption{"placed too far", {"OBJ", "--world-scale", "1e200"},
                        "was read, but its placement (--world-scale, --world-move, --world-ahead, --world-fit, "
                        "--world-up, --world-turn) is refused: "
                        "placed there, the world's coordinates are too large"}),
    RowName());

} // namespace

namespace {

// An OBJ box from low to high (the file's own axes: y up, -z ahead), its
// six faces in the material named, when one is.
std::string objBox(const double low[3], const double high[3], const std::string& material = {})
{
    std::string text = material.empty() ? std::string() : "usemtl " + material + "\n";
    for (int i = 0; i < 8; ++i)
        text += "v " + std::to_string(i & 1 ? high[0] : low[0]) + " " + std::to_string(i & 2 ? high[1] : low[1])
            + " " + std::to_string(i & 4 ? high[2] : low[2]) + "\n";
    for (const char* face : {"f -8 -7 -5 -6\n", "f -4 -3 -1 -2\n", "f -8 -7 -3 -4\n", "f -6 -5 -1 -2\n",
                             "f -8 -6 -2 -4\n", "f -7 -5 -1 -3\n"})
        text += face;
    return text;
}

const double kFrontLow[3] = {-100, -80, -400};
const double kFrontHigh[3] = {100, 80, -300};
const double kBehindLow[3] = {-30, -30, -700};
const double kBehindHigh[3] = {30, 30, -640};

QImage frame(const RenderTool& tool, const std::string& folder)
{
    return QImage(QString::fromStdString((tool.path(folder) / "frame_0001.png").string()));
}

} // namespace

// The hidden-line frame of a box with a smaller one behind it is the frame
// of the front box alone, to the pixel, at rest and at speed: nothing of the
// one behind shows. Without --solid both boxes' edges are drawn.
TEST(WorldFlight, SolidLinesHideABoxBehindALargerOne)
{
    RenderTool tool;
    const std::string both = tool.dir().write("both.obj", objBox(kFrontLow, kFrontHigh) + objBox(kBehindLow, kBehindHigh)).string();
    const std::string front = tool.dir().write("front.obj", objBox(kFrontLow, kFrontHigh)).string();
    for (const char* beta : {"0.05", "0.9"}) {
        SCOPED_TRACE(beta);
        const std::vector<std::string> flight{"--beta", beta, "--frames", "1", "--scale", "2", "--quiet"};
        const auto runWith = [&](const std::string& world, const std::string& out, std::vector<std::string> more) {
            std::vector<std::string> args{world, "--out", tool.arg(out)};
            args.insert(args.end(), flight.begin(), flight.end());
            args.insert(args.end(), more.begin(), more.end());
            const ToolRun run = tool.run(args);
            EXPECT_EQ(run.exitCode, 0) << run.err;
        };
        runWith(both, "both", {"--solid", "lines"});
        runWith(front, "front", {"--solid", "lines"});
        runWith(both, "wires", {});
        EXPECT_EQ(frame(tool, "both"), frame(tool, "front"));
        EXPECT_NE(frame(tool, "wires"), frame(tool, "both"));
        EXPECT_GT(litPixels(tool.path("both") / "frame_0001.png"), 100);
    }
}

// Both images shaded stand side by side, each with its own legend in a strip
// below its half: the two bars part where the images do, where one legend's
// bar runs on across the picture.
TEST(WorldFlight, BothImagesShadedHaveALegendEach)
{
    RenderTool tool;
    const std::string box = tool.dir().write("box.obj", objBox(kFrontLow, kFrontHigh)).string();
    const auto run = [&](const std::string& out, std::vector<std::string> more) {
        std::vector<std::string> args{box, "--solid", "shaded", "--colour", "doppler", "--beta", "0.8",
                                      "--frames", "1", "--quiet", "--out", tool.arg(out)};
        args.insert(args.end(), more.begin(), more.end());
        const ToolRun ran = tool.run(args);
        EXPECT_EQ(ran.exitCode, 0) << ran.err;
        return frame(tool, out);
    };
    const QImage both = run("both", {"--mode", "2"});
    const QImage one = run("one", {"--mode", "0"});
    ASSERT_EQ(both.size(), QSize(600, 416)) << "the picture and a strip below it";
    ASSERT_EQ(one.size(), both.size());
    const int bar = 360 + 8 + 10 + 6 + 5; // the middle row of the bars
    const auto coloured = [](QRgb p) { return qGray(p) > 60; };
    for (const int x : {60, 240, 360, 540}) {
        EXPECT_TRUE(coloured(both.pixel(x, bar))) << x;
        EXPECT_TRUE(coloured(one.pixel(x, bar))) << x;
    }
    EXPECT_FALSE(coloured(both.pixel(300, bar))) << "between the two bars";
    EXPECT_TRUE(coloured(one.pixel(300, bar))) << "the one bar runs on";
    // The right one's words are its own: its first text stands where the left one's does in its half.
    const auto firstText = [&](const QImage& image, int from) {
        for (int x = from; x < from + 100; ++x)
            for (int y = 362; y < 380; ++y)
                if (qGray(image.pixel(x, y)) > 120)
                    return x - from;
        return -1;
    };
    EXPECT_EQ(firstText(both, 301), firstText(both, 0));
    EXPECT_EQ(firstText(one, 301), -1) << "no title in the middle of one legend";
}

// The probe with a world drawn shaded names the face the point's direction
// shows: the box's object, group and material from its file, before the
// point behind it and so hiding it, or beyond a point in front; nothing
// beside the box; and a model that names no part by its file's name.
TEST(WorldFlight, TheProbeNamesTheFaceThePointsDirectionShows)
{
    RenderTool tool;
    tool.dir().write("box.mtl", "newmtl oak\nKd 0.5 0.3 0.1\n");
    const std::string box = tool.dir().write("box.obj", "mtllib box.mtl\no crate\ng lid\n"
                                                            + objBox(kFrontLow, kFrontHigh, "oak")).string();
    const std::string sheet = tool.dir().write("sheet.stl", StlBinary(RippledSheet(4))).string();
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string face; // the JSON's face
    };
    const Row rows[] = {
        {"behind the box", {"--probe", "10,-20,900", "--world", box}, R"({"object":"crate","group":"lid","material":"oak","hides_point":true})"},
        {"in front of it, at speed", {"--probe", "10,-20,100", "--world", box, "--beta", "0.9"},
         R"({"object":"crate","group":"lid","material":"oak","hides_point":false})"},
        {"beside it", {"--probe", "500,0,300", "--world", box}, "null"},
        {"a model placed", {"--probe", "1,1,5000", "--world", sheet, "--world-fit", "--world-turn", "0,60,0"},
         R"({"object":"sheet.stl","group":"","material":"","hides_point":true})"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> args = r.args;
        args.insert(args.end(), {"--solid", "shaded", "--json"});
        const ToolRun run = tool.run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        std::string face = run.out.substr(run.out.find("\"face\":") + 7);
        face.pop_back(); // the line's end
        face.pop_back(); // the report's brace
        // Its distance, where there is one, is the box's front at 300 along the ray.
        if (const std::size_t at = face.find(",\"distance\":"); at != std::string::npos) {
            const std::size_t end = face.find(',', at + 1);
            if (r.name == std::string("behind the box")) {
                EXPECT_NEAR(std::stod(face.substr(at + 12, end - at - 12)), 300.0 * std::sqrt(1 + (100.0 + 400) / 810000), 0.01);
            }
            face.erase(at, end - at);
        }
        EXPECT_EQ(face, r.face);
    }
    // The lines say the same.
    const ToolRun text = tool.run({"--probe", "10,-20,900", "--world", box, "--solid", "shaded"});
    EXPECT_NE(text.out.find("face_object: crate\nface_group: lid\nface_material: oak\nface_distance: 300."),
              std::string::npos) << text.out;
}

// Shaded, the box ahead fills the middle of the picture in its material's
// Kd (red) and the sky stays black; with --mode 2 the traveller's image and
// the ordinary one stand side by side, both showing the box. A scene of
// segments has no faces: it is drawn as without --solid, with a note; and a
// vector frame cannot hold pixels.
TEST(WorldFlight, SolidShadedShowsTheFacesInTheirColour)
{
    RenderTool tool;
    tool.dir().write("box.mtl", "newmtl red\nKd 0.9 0.1 0.1\n");
    const std::string box = tool.dir().write("box.obj", "mtllib box.mtl\n" + objBox(kFrontLow, kFrontHigh, "red")).string();
    const ToolRun shaded = tool.run({box, "--solid", "shaded", "--beta", "0.5", "--frames", "1", "--out", tool.arg("s")});
    ASSERT_EQ(shaded.exitCode, 0) << shaded.err;
    const QImage s = frame(tool, "s");
    const QRgb middle = s.pixel(s.width() / 2, s.height() / 2);
    EXPECT_GT(qRed(middle), 100);
    EXPECT_LT(qGreen(middle) * 2, qRed(middle));
    EXPECT_EQ(s.pixel(2, 2), qRgb(0, 0, 0));

    const ToolRun two = tool.run({box, "--solid", "shaded", "--mode", "2", "--beta", "0.5", "--frames", "1",
                                  "--out", tool.arg("two")});
    ASSERT_EQ(two.exitCode, 0) << two.err;
    const QImage t = frame(tool, "two");
    EXPECT_EQ(t.size(), s.size());
    EXPECT_GT(qRed(t.pixel(t.width() / 4, t.height() / 2)), 100) << "the traveller's image on the left";
    EXPECT_GT(qRed(t.pixel(3 * t.width() / 4, t.height() / 2)), 100) << "the ordinary one on the right";

    const std::string scene = tool.dir().write("two.txt", kTwoSegments).string();
    const ToolRun lines = tool.run({scene, "--solid", "shaded", "--frames", "1", "--out", tool.arg("l")});
    const ToolRun plain = tool.run({scene, "--frames", "1", "--out", tool.arg("p")});
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(lines.err.find("has no faces"), std::string::npos) << lines.err;
    EXPECT_EQ(frame(tool, "l"), frame(tool, "p"));

    const ToolRun svg = tool.run({box, "--solid", "shaded", "--format", "svg", "--frames", "1", "--out", tool.arg("v")});
    EXPECT_EQ(svg.exitCode, 2);
    EXPECT_NE(svg.err.find("--solid shaded draws pixels"), std::string::npos) << svg.err;
}
