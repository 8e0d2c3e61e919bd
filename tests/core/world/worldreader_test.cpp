/*
 * Reads small models written out in the tests through ReadWorld and ReadWorldFile, and checks the
 * segments, faces and parts that come out, or the reason given when a model is refused. A table of
 * texts covers OBJ and the scene format; the tests after it cover limits, files on disk, placing,
 * number forms, the parts that faces fall into, and material libraries. Expected points of an OBJ
 * are in the picture's axes, with the file's y and z negated. A refused read or placement has to
 * leave the world as it was, which several tests check by reusing one world.
 */
#include "world/placement.h"
#include "world/worldreader.h"

#include "rowname.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Segments compared as sets, each the same whichever way round.
std::vector<WorldSegment> normalised(std::vector<WorldSegment> segments)
{
    // Orders points by x, then y, then z. Each segment's smaller end is put first and the list
    // sorted, so kY to kO and kO to kY compare equal. Nothing is removed: a segment read twice
    // still makes the lists differ in length.
    const auto key = [](const Vec3& p) { return std::tuple(p.x, p.y, p.z); };
    for (WorldSegment& s : segments)
        if (key(s.b) < key(s.a))
            std::swap(s.a, s.b);
    std::sort(segments.begin(), segments.end(), [&](const WorldSegment& l, const WorldSegment& r) {
        return std::tuple(key(l.a), key(l.b)) < std::tuple(key(r.a), key(r.b));
    });
    return segments;
}

struct ReadCase {
    std::string name;
    WorldFormat format;
    std::string text;
    std::vector<WorldSegment> segments; // as read, when accepted
    // An empty string here is what marks a case as accepted, so a refusal must give some text; its
    // segments are then not looked at.
    std::string reasonPart;             // a piece of the reason, when refused
};

// The OBJ's corners, as the picture's axes have them: y and z turned over.
constexpr Vec3 kO{0, 0, 0};
constexpr Vec3 kX{1, 0, 0};
constexpr Vec3 kY{0, -1, 0};
constexpr Vec3 kXY{1, -1, 0};
constexpr Vec3 kZ{0, 0, -1};

const std::string kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// The corners lie in a row, (0, 1, 0), (1, 1, 0) and so on, and one f line names them all by their
// indices, which count from 1.
std::string polygon(int corners)
{
    std::string text;
    for (int i = 0; i < corners; ++i)
        text += "v " + std::to_string(i) + " 1 0\n";
    text += "f";
    for (int i = 1; i <= corners; ++i)
        text += " " + std::to_string(i);
    return text + "\n";
}

std::vector<WorldSegment> polygonEdges(int corners)
{
    std::vector<WorldSegment> edges;
    // The remainder closes the polygon: with 300 corners the last edge runs from 299 back to 0.
    // The y is -1 because reading turns the file's 1 over.
    for (int i = 0; i < corners; ++i)
        edges.push_back({{double(i), -1, 0}, {double((i + 1) % corners), -1, 0}});
    return edges;
}

// Text of the first 256 code points in UTF-16 with its byte-order mark.
std::string utf16(std::string_view utf8, bool little)
{
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        char32_t c = static_cast<unsigned char>(utf8[i]);
        // The bytes C3 A9, for example, give (3 << 6) | 0x29 = 0xE9. The ++i consumes the second
        // byte, so the text must not end after the first.
        if (c >= 0xC0) // two bytes in UTF-8: all this test needs
            c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xFF);
        // Little-endian puts the low byte first, so a "v" becomes 76 00, and 00 76 the other way.
        out += little ? low : high;
        out += little ? high : low;
    }
    return out;
}

std::vector<ReadCase> readCases()
{
    using F = WorldFormat;
    // In the case of negative indices, f -2 -1 1 stands after two vertices and so names 1, 2, 1:
    // the edges 1-2 and 2-1 are one segment and 1-1 is none. Once the third vertex is read, l -1
    // -3 joins 3 to 1. Texts holding a zero byte are given with their length, as a string made
    // from the bare literal would end at that byte.
    return {
        {"triangle turned so that up stays up", F::Obj, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
         {{kO, kX}, {kX, kY}, {kY, kO}}, ""},
        {"an edge two faces share is one segment", F::Obj, kSquare + "f 1 2 3\nf 1 3 4\n",
         {{kO, kX}, {kX, kXY}, {kXY, kY}, {kY, kO}, {kO, kXY}}, ""},
        {"l lines are polylines and share edges with faces", F::Obj,
         kSquare + "l 1 2 3\nf 1 2 4\n", {{kO, kX}, {kX, kXY}, {kX, kY}, {kY, kO}}, ""},
        {"negative indices count back from the last vertex", F::Obj,
         "v 0 0 0\nv 1 0 0\nf -2 -1 1\nv 0 0 1\nl -1 -3\n", {{kO, kX}, {kZ, kO}}, ""},
        {"references with texture and normal indices", F::Obj,
         kSquare + "vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\nf 1//1 3//1 4//1\nl 2/1 4/1\n",
         {{kO, kX}, {kX, kXY}, {kXY, kO}, {kXY, kY}, {kY, kO}, {kX, kY}}, ""},
        {"w and vertex colours are read and ignored", F::Obj,
         "v 0 0 0 1\nv 1 0 0 0.5\nv 0 1 0 1 0 0\nf 1 2 3\n", {{kO, kX}, {kX, kY}, {kY, kO}}, ""},
        {"comments groups materials and the rest are ignored", F::Obj,
         "# a model\nmtllib none.mtl\no thing\ng part\nusemtl red\ns 1\nvp 0.5\n"
         "v 0 0 0\nv 1 0 0\np 1\ncstype bezier\nl 1 2\n",
         {{kO, kX}}, ""},
        {"a face of two vertices is one segment", F::Obj, "v 0 0 0\nv 1 0 0\nf 1 2\n",
         {{kO, kX}}, ""},
        {"a face of 300 vertices keeps all its edges", F::Obj, polygon(300), polygonEdges(300), ""},
        {"a vertex may be named before its line", F::Obj, "l 1 2\nv 0 0 0\nv 1 0 0\n",
         {{kO, kX}}, ""},
        {"CR LF and CR end lines, a byte-order mark is skipped", F::Obj,
         "\xEF\xBB\xBFv 0 0 0\r\nv 1 0 0\rv 0 1 0\nl 1 2 3", {{kO, kX}, {kX, kY}}, ""},
        {"a repeated corner draws no segment of its own", F::Obj, "v 0 0 0\nv 1 0 0\nl 1 1 2\n",
         {{kO, kX}}, ""},
        {"a comment after any element", F::Obj,
         "v 0 0 0 # corner\nv 1 0 0\t# x\nv 0 1 0 #\nvt 0 0 # t\nvn 0 0 1 # n\n"
         "g part # the part\nl 1 2 # edge\nf 1 2 3 # a face\np 1 # p\n",
         {{kO, kX}, {kX, kY}, {kY, kO}}, ""},
        {"a backslash continues a line, as a blank", F::Obj,
         "v 0 0 \\\n0\nv 1 0 0\nf 1 2\\\n3 # joined\nv 0 1 0\n", {{kO, kX}, {kX, kY}, {kY, kO}}, ""},
        {"a backslash before CR LF, and on the last line", F::Obj,
         "v 0 0 0\r\nv 1 \\\r\n0 0\r\nl 1 2 \\", {{kO, kX}}, ""},
        {"numbers too small for a double are zero", F::Obj,
         "v 1e-400 0 0\nv 1 -2.5e-5000 0.0000001e-320\nvt 1e-999 0\nvn 0 0 1e-400\nl 1 2\n",
         {{kO, kX}}, ""},
        {"UTF-16, little-endian", F::Obj, utf16("v 0 0 0\nv 1 0 0 # \u00e9\nl 1 2\n", true), {{kO, kX}}, ""},
        {"UTF-16, big-endian", F::Obj, utf16("v 0 0 0\r\nv 1 0 0\r\nl 1 2\r\n", false), {{kO, kX}}, ""},

        {"bad number", F::Obj, "v 0 0 0\nv 1 x 0\n", {}, "line 2: \"x\" is not a number"},
        {"nan", F::Obj, "v nan 0 0\n", {}, "line 1: \"nan\" is not a number"},
        {"infinity", F::Obj, "v 0 inf 0\n", {}, "line 1: \"inf\" is not a number"},
        {"a number beyond the double range", F::Obj, "v 0 0 1e999\n", {}, "line 1: \"1e999\""},
        {"coordinates whose squares overflow", F::Obj, "v 1e200 0 0\n", {}, "line 1: coordinates too large"},
        {"a zero with an exponent of 400 is zero", F::Obj, "v 0e400 0 0\nv 1 0 0\nl 1 2\n",
         {{kO, kX}}, ""},
        {"an exponent beyond 400, even of a zero", F::Obj, "v 0e401 0 0\n", {},
         "line 1: \"0e401\" has an exponent too large"},
        {"an exponent beyond an int", F::Obj, "v 0e2147483648 0 0\n", {},
         "line 1: \"0e2147483648\" has an exponent too large"},
        {"texture coordinates are checked", F::Obj, "v 0 0 0\nvt 1e2147483648\n", {},
         "line 2: \"1e2147483648\" is not a number"},
        {"normals are checked", F::Obj, "vn 0 0 1\nvn 0 x 1\n", {}, "line 2: \"x\" is not a number"},
        {"a negative exponent beyond an int", F::Obj, "vn -0e-2147483649 0 1\n", {},
         "has an exponent too large"},
        {"two coordinates", F::Obj, "v 1 2\n", {}, "line 1: a vertex needs three coordinates"},
        {"index zero", F::Obj, kSquare + "f 0 1 2\n", {}, "line 5: vertex index 0"},
        {"index beyond the last vertex", F::Obj, kSquare + "# x\nl 1 2\nf 1 2 5\n", {},
         "line 7: vertex 5, but the file has 4 vertices"},
        {"relative index before the first vertex", F::Obj, "v 0 0 0\nf -1 -2 1\n", {},
         "line 2: vertex -2 reaches before the first vertex"},
        {"an index too large for any file", F::Obj, kSquare + "f 1 2 99999999999999999999\n", {},
         "line 5: \"99999999999999999999\" is not a vertex reference"},
        {"a reference that is not one", F::Obj, kSquare + "f 1/x 2 3\n", {},
         "line 5: \"1/x\" is not a vertex reference"},
        {"a '#' within a word is no comment", F::Obj, "v 0 1 0# c\n", {}, "line 1: \"0#\" is not a number"},
        {"a refusal names the line a continued element starts on", F::Obj,
         "v 0 0 0\nv 0 \\\n\\\nx 0\nv 1 x 0\n", {}, "line 2: \"x\" is not a number"},
        {"lines after a continued one keep their numbers", F::Obj, "v 0 \\\n0 0\nv 1 x 0\n", {},
         "line 3: \"x\" is not a number"},
        {"an empty model", F::Obj, "# nothing\n", {}, "nothing to draw: the model has no lines (l) or faces (f)"},
        {"only vertices", F::Obj, kSquare, {}, "nothing to draw"},
        {"only points", F::Obj, kSquare + "p 1 2 3\np 4\n", {}, "nothing to draw: the model has only points (p)"},
        {"a point of no vertex", F::Obj, kSquare + "p\n", {}, "line 5: a point needs a vertex"},
        {"a line of one vertex, repeated", F::Obj, kSquare + "l 1 1\n", {}, "nothing to draw"},
        {"a relative index beyond an int", F::Obj, kSquare + "f -9223372036854775808 1 2\n", {},
         "line 5: \"-9223372036854775808\" is not a vertex reference"},
        {"a texture index beyond an int", F::Obj, kSquare + "f 1/2147483648 2 3\n", {},
         "line 5: \"1/2147483648\" is not a vertex reference"},
        {"a normal index beyond an int", F::Obj, kSquare + "f 1//-2147483648 2 3\n", {},
         "line 5: \"1//-2147483648\" is not a vertex reference"},
        {"too many slashes", F::Obj, kSquare + "f 1/1/1/1 2 3\n", {}, "is not a vertex reference"},
        {"a face of one vertex", F::Obj, kSquare + "f 1\n", {}, "line 5: a face needs at least two"},
        {"a face of none", F::Obj, kSquare + "f\n", {}, "line 5: a face needs at least two"},
        {"a line of one vertex", F::Obj, kSquare + "l 3\n", {}, "line 5: a line needs at least two"},
        {"line numbers count CR LF once", F::Obj, "v 0 0 0\r\n\r\nv 1 0 0\r\nf 1 2 3\r\n", {},
         "line 4: vertex 3, but the file has 2"},
        {"binary", F::Obj, std::string("v 0 0 0\nv 1\0 0 0\n", 18), {}, "line 2: a control byte"},
        {"UTF-16 without its byte-order mark", F::Obj, std::string("v\0 \0", 4), {}, "line 1: a control byte"},
        {"UTF-16 with a number that is not one", F::Obj, utf16("v 0 0 0\nv 1 \u00e9 0\n", true), {},
         "line 2: \"\u00e9\" is not a number"},

        {"scene format: more than 99 segments and no limit of length", F::SceneText,
         [] {
             // A function called on the spot builds the text, so the long case can stay in the
             // table. Each segment runs along z from 0 to 400000 at x 1, with y counting up to 149
             // so that no two are the same.
             std::string text;
             for (int i = 0; i < 150; ++i)
                 text += "1," + std::to_string(i) + ",0,1," + std::to_string(i) + ",400000\n";
             return text;
         }(),
         [] {
             // The same 150 segments as numbers, with no sign turned: the scene format's y and z
             // are taken as written, unlike an OBJ's.
             std::vector<WorldSegment> s;
             for (int i = 0; i < 150; ++i)
                 s.push_back({{1, double(i), 0}, {1, double(i), 400000}});
             return s;
         }(),
         ""},
        {"scene format: a point on the axis is no error", F::SceneText, "0,0,100,10,10,100",
         {{{0, 0, 100}, {10, 10, 100}}}, ""},
        {"scene format: an empty file has nothing to draw", F::SceneText, "", {},
         "nothing to draw: the file holds no segment"},
        {"scene format: thirteen numbers", F::SceneText, "1,2,3,4,5,6\n1,2,3,4,5,6\n7\n", {},
         "line 3: the file ends within segment 3"},
        {"scene format: letters", F::SceneText, "1,2,3,4,5,6\n1,2,3\nx,5,6\n", {},
         "line 3: field 4 of segment 2 is not a number"},
        {"scene format: an empty line after the last segment", F::SceneText, "1,2,3,4,5,6\n\n", {},
         "line 2: the file ends within segment 2"},
        {"scene format: coordinates too large", F::SceneText, "1,2,3,4,5,6\n1e200,0,0,1,1,1\n", {},
         "line 2: coordinates too large"},
    };
}

class WorldRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(WorldRead, ReadsOrRefusesNamingTheLine)
{
    const ReadCase& c = GetParam();
    World world;
    // A marker from before the read. An accepted read has to replace it, since the whole list is
    // compared; a refused one has to leave it standing.
    world.segments = {{{7, 7, 7}, {8, 8, 8}}};
    const Status result = ReadWorld(c.text, c.format, world);
    if (c.reasonPart.empty()) {
        ASSERT_TRUE(result.ok()) << result.reason();
        EXPECT_EQ(normalised(world.segments), normalised(c.segments));
    } else {
        EXPECT_FALSE(result.ok());
        // Only a piece is looked for, so the rest of the wording may change without breaking the
        // case.
        EXPECT_NE(result.reason().find(c.reasonPart), std::string::npos) << result.reason();
        ASSERT_EQ(world.segments.size(), 1u) << "a refused world leaves the old one";
    }
}

// The prefix makes this suite Table/WorldRead, apart from the plain tests of WorldRead below.
INSTANTIATE_TEST_SUITE_P(Table, WorldRead, ::testing::ValuesIn(readCases()), RowName());

TEST(WorldRead, LimitsOfSizeAndSegmentsAreRefused)
{
    World world;
    WorldLimits limits;
    // The square's four edges just fit the limit; the diagonal l 1 3 is the fifth and is refused.
    limits.maxSegments = 4;
    EXPECT_TRUE(ReadWorld(kSquare + "f 1 2 3 4\n", WorldFormat::Obj, world, limits).ok());
    const Status five = ReadWorld(kSquare + "f 1 2 3 4\nl 1 3\n", WorldFormat::Obj, world, limits);
    EXPECT_FALSE(five.ok());
    EXPECT_NE(five.reason().find("5 segments, more than 4"), std::string::npos) << five.reason();
    // Here the limits are 64 bytes and no segments. The text is 17 bytes long, so it is the
    // segment limit that is exceeded, and that is the reason expected although the text opens with
    // empty lines.
    const Status scene = ReadWorld(std::string(5, '\n') + "1,1,1,1,1,1\n", WorldFormat::SceneText,
                                            world, {64, 0});
    EXPECT_NE(scene.reason().find("more than 0 segments"), std::string::npos) << scene.reason();
    // One byte over the 64 allowed; the size is the reason expected, not that a text of blanks has
    // nothing to draw.
    const Status large = ReadWorld(std::string(65, ' '), WorldFormat::Obj, world, {64, 10});
    EXPECT_NE(large.reason().find("larger than"), std::string::npos) << large.reason();
}

TEST(WorldRead, FilesByTheirExtension)
{
    TempDir dir;
    World world;
    // The extension is in capitals and must still select OBJ, while .txt below selects the scene
    // format.
    const auto obj = dir.write("model.OBJ", "v 0 0 0\nv 1 0 0\nl 1 2\n");
    ASSERT_TRUE(ReadWorldFile(obj.string(), world).ok());
    EXPECT_EQ(world.segments.size(), 1u);
    // Three equal segments stay three: the scene format does not merge them as an OBJ's shared
    // edges are merged. The last line needs no line end.
    const auto scene = dir.write("model.txt", "1,2,3,4,5,6\n1,2,3,4,5,6\n1,2,3,4,5,6");
    ASSERT_TRUE(ReadWorldFile(scene.string(), world).ok());
    EXPECT_EQ(world.segments.size(), 3u);

    EXPECT_EQ(ReadWorldFile(dir.path().string(), world).reason(), "a directory, not a file");
    EXPECT_EQ(ReadWorldFile(dir.file("none.obj").string(), world).reason(), "no such file");
    const auto big = dir.write("big.obj", std::string(2000, '#'));
    EXPECT_NE(ReadWorldFile(big.string(), world, {1000, 10}).reason().find("larger than"), std::string::npos);
    // Three refusals later the world still holds the scene read last.
    EXPECT_EQ(world.segments.size(), 3u);
}

// Sets three of the placement's fields; the others keep their defaults, so nothing here is turned
// or fitted.
WorldPlacement placed(double scale, bool ahead, Vec3 move)
{
    WorldPlacement p;
    p.scale = scale;
    p.ahead = ahead;
    p.move = move;
    return p;
}

TEST(WorldPlace, ScaleThenMoveAndAhead)
{
    // One segment whose ends are opposite corners of the box, so its two ends show the placed
    // bounds directly.
    const World box{{{{-1, 2, 4}, {3, 4, 10}}}, {}, {}};
    World world = box;
    // Doubled, the ends are (-2, 4, 8) and (6, 8, 20); the move is added after that, unscaled,
    // giving (8, 4, 7) and (16, 8, 19).
    ASSERT_EQ(PlaceWorld(world, placed(2.0, false, {10, 0, -1})).reason(), "");
    EXPECT_EQ(world.segments[0], (WorldSegment{{8, 4, 7}, {16, 8, 19}}));

    // Centred on the axis, the near face as far ahead as the box is deep (12).
    world = box;
    ASSERT_EQ(PlaceWorld(world, placed(2.0, true, {})).reason(), "");
    EXPECT_EQ(world.segments[0], (WorldSegment{{-4, -2, 12}, {4, 2, 24}}));
    world = box;
    // The move comes after the box is set ahead, so it shifts the near face from 12 to 17.
    ASSERT_EQ(PlaceWorld(world, placed(2.0, true, {0, 0, 5})).reason(), "");
    EXPECT_EQ(world.segments[0].a, (Vec3{-4, -2, 17}));

    world = box;
    // The scaled coordinates, up to 1e161, still fit a double, but their squares do not. The
    // refusal has to leave the box unscaled.
    EXPECT_NE(PlaceWorld(world, placed(1e160, false, {})).reason(), "");
    EXPECT_EQ(world.segments[0], box.segments[0]);
    // A world without segments has no bounds to set ahead, yet placing it is no error.
    World empty;
    EXPECT_EQ(PlaceWorld(empty, placed(2.0, true, {1, 1, 1})).reason(), "");
}

} // namespace

namespace {

// The check and tinyobjloader read the numbers apart: every form the check
// lets through must come out of tinyobjloader as the same value. It forms
// them with pow(), which some C libraries (mingw's) round a few units off in
// the 14th digit: far below anything a picture shows.
TEST(WorldRead, EveryNumberTheCheckAcceptsIsReadAsItsValue)
{
    // Signs, a missing digit before or after the point, leading zeros and both exponent letters,
    // with sizes, zero aside, from 7e-300 to 1.5e150.
    const std::vector<std::pair<std::string, double>> numbers = {
        {"1.", 1.0},       {".5", 0.5},          {"+1", 1.0},        {"-0", 0.0},
        {"1e+5", 1e5},     {"1E5", 1e5},         {"-.5e-3", -5e-4},  {"00012", 12.0},
        {"1.5e150", 1.5e150}, {"123456.789", 123456.789}, {"-7e-300", -7e-300}, {"3", 3.0}};
    for (const auto& [text, value] : numbers) {
        World world;
        // The number goes into x, the one axis whose sign is kept when an OBJ is read. For -0 both
        // vertices are at the origin and the line still counts as one segment: a repeated index
        // draws nothing, a repeated position does.
        const std::string obj = "v " + text + " 0 0\nv 0 0 0\nl 1 2\n";
        ASSERT_TRUE(ReadWorld(obj, WorldFormat::Obj, world).ok()) << text;
        ASSERT_EQ(world.segments.size(), 1u);
        const WorldSegment& s = world.segments[0];
        // Either end may hold the number, so the one that is not zero is taken; for -0 both are
        // zero, and so is the tolerance.
        const double x = s.a.x != 0.0 ? s.a.x : s.b.x;
        EXPECT_NEAR(x, value, std::abs(value) * 1e-12) << text;
    }
}

} // namespace

// Faces become triangles, a fan from each face's first corner, turned as the
// segments are; a face after usemtl takes its material's Kd from the library
// beside the model, a material the library lacks (or a missing library)
// leaves its faces uncoloured, and faces before any usemtl are of part 0.
TEST(WorldReader, ObjFacesBecomeTrianglesWithTheirMaterialsColour)
{
    TempDir dir;
    dir.write("m.mtl", "newmtl red\nKd 0.8 0.1 0.05\nnewmtl blue\nKd 0 0 1\n");
    const std::string obj = "mtllib m.mtl\n"
                            "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 -1\n"
                            "f 1 2 3 4\n"
                            "usemtl red\nf 1 2 5\n"
                            "usemtl nowhere\nf 2 3 5\n"
                            "usemtl red\nf 3 4 5\n";
    const auto file = dir.write("model.obj", obj);
    World world;
    ASSERT_EQ(ReadWorldFile(file.string(), world).reason(), "");
    // The square gives two triangles, corners 1 2 3 and 1 3 4, and the other three faces one each.
    ASSERT_EQ(world.faces.size(), 5u);
    EXPECT_EQ(world.faces[0], (WorldFace{{0, 0, 0}, {1, 0, 0}, {1, -1, 0}, 0}));
    EXPECT_EQ(world.faces[1], (WorldFace{{0, 0, 0}, {1, -1, 0}, {0, -1, 0}, 0}));
    EXPECT_EQ(world.faces[2], (WorldFace{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1}));
    EXPECT_EQ(world.faces[3].part, 2u);
    // Naming red a second time goes back to its part instead of opening a fourth.
    EXPECT_EQ(world.faces[4].part, 1u);
    ASSERT_EQ(world.parts.size(), 3u);
    EXPECT_FALSE(world.parts[0].coloured);
    EXPECT_EQ(world.parts[1].material, "red");
    EXPECT_TRUE(world.parts[1].coloured);
    EXPECT_DOUBLE_EQ(world.parts[1].red, 0.8);
    EXPECT_DOUBLE_EQ(world.parts[1].green, 0.1);
    EXPECT_DOUBLE_EQ(world.parts[1].blue, 0.05);
    EXPECT_EQ(world.parts[2].material, "nowhere");
    EXPECT_FALSE(world.parts[2].coloured);
    // The square's four edges, its diagonal not among them, and the other
    // triangles' edges: 4 + 4 to the fifth vertex.
    EXPECT_EQ(world.segments.size(), 8u);

    // Read as text, no library is looked for.
    World fromText;
    // A text has no folder to look in, so red keeps its part, and the faces their part numbers,
    // but it has no colour.
    ASSERT_EQ(ReadWorld(obj, WorldFormat::Obj, fromText).reason(), "");
    EXPECT_EQ(fromText.faces, world.faces);
    EXPECT_FALSE(fromText.parts[1].coloured);
}

// A face's part is the object (o), group (g) and material (usemtl) named
// last before it, a new object outside the last one's group, the same names
// the same part however far apart; faces before any name, in a file read
// from disk, are named by the file.
TEST(WorldReader, ObjPartsAreTheirObjectGroupAndMaterial)
{
    TempDir dir;
    const auto file = dir.write("hut.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\n"
                                           "f 1 2 3\n"
                                           "o house\ng roof front\nusemtl tiles\nf 1 2 5\n"
                                           "g walls\nf 2 3 5\n"
                                           "o shed\nf 3 4 5\n"
                                           "o house\ng roof front\nf 4 1 5\n");
    World world;
    ASSERT_EQ(ReadWorldFile(file.string(), world).reason(), "");
    ASSERT_EQ(world.faces.size(), 5u);
    const auto names = [&](std::size_t face) {
        // at() throws on a part number outside the list, where [] would be undefined behaviour.
        const WorldPart& p = world.parts.at(world.faces[face].part);
        return p.object + "|" + p.group + "|" + p.material;
    };
    EXPECT_EQ(names(0), "hut.obj||");
    EXPECT_EQ(names(1), "house|roof front|tiles");
    EXPECT_EQ(names(2), "house|walls|tiles");
    // The object shed drops the group walls, while the material tiles stays in force until another
    // usemtl.
    EXPECT_EQ(names(3), "shed||tiles");
    // house, roof front and tiles come together again after shed and so give the second face's
    // part, which leaves four parts for five faces.
    EXPECT_EQ(world.faces[4].part, world.faces[1].part);
    EXPECT_EQ(world.parts.size(), 4u);
}

// A front end that draws only lines reads the same segments without faces.
TEST(WorldReader, FacesAreLeftOutWhenNotKept)
{
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\nl 1 3\n";
    World with;
    World without;
    WorldLimits lines;
    lines.keepFaces = false;
    ASSERT_EQ(ReadWorld(obj, WorldFormat::Obj, with).reason(), "");
    ASSERT_EQ(ReadWorld(obj, WorldFormat::Obj, without, lines).reason(), "");
    EXPECT_EQ(with.faces.size(), 2u);
    EXPECT_TRUE(without.faces.empty());
    // Compared in order, not as sets: leaving the faces out must change neither the order nor the
    // ends of the five segments.
    EXPECT_EQ(without.segments, with.segments);
}

// A material library is read for its colours alone, by the core: its other
// statements' numbers never reach tinyobjloader, whose exponent overflows
// (Ns 1e2147483648 was undefined behaviour there), a Kd that does not read
// or a material without one is grey, and a library outside the model's folder
// or that is not a file is not read.
struct MaterialLibrary {
    const char* name;
    const char* mtllib;     // as the model names it
    const char* file;       // where the library is written, beside the model's folder
    std::string text;
    bool coloured;
};

class MaterialLibraries : public ::testing::TestWithParam<MaterialLibrary> {};

TEST_P(MaterialLibraries, GiveOnlyTheColoursTheyHold)
{
    const MaterialLibrary& c = GetParam();
    TempDir dir;
    // Makes the folder model as well, so both exist in every case before anything is written into
    // them.
    std::filesystem::create_directories(dir.file("model/textures"));
    // This one path is made a folder, so that the model names a library that exists but is not a
    // file.
    if (std::string(c.file) == "model/folder.mtl")
        std::filesystem::create_directories(dir.file(c.file));
    else
        dir.write(c.file, c.text);
    const auto obj = dir.write("model/m.obj", std::string("mtllib ") + c.mtllib
                                                  + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n");
    World world;
    // The model itself is read in every case: a library that cannot be used costs the colour, not
    // the world.
    ASSERT_EQ(ReadWorldFile(obj.string(), world).reason(), "");
    // Part 0 is there even though the only face comes after usemtl red, which makes red part 1.
    ASSERT_EQ(world.parts.size(), 2u);
    EXPECT_EQ(world.parts[1].coloured, c.coloured);
    if (c.coloured) {
        EXPECT_DOUBLE_EQ(world.parts[1].red, 0.8);
        EXPECT_DOUBLE_EQ(world.parts[1].green, 0.1);
    }
}

// The library at ../m.mtl is complete and holds the right colour, so only its place outside the
// folder model leaves red uncoloured. A Kd of two numbers, a spectral one and one of 1e2147483648
// fail on the value itself. Out-of-range Ns and Ni, by contrast, must not disturb the good Kd
// beside them.
INSTANTIATE_TEST_SUITE_P(
    Table, MaterialLibraries,
    ::testing::Values(
        MaterialLibrary{"other_numbers_beyond_an_int", "m.mtl", "model/m.mtl",
                        "newmtl red\nNs 1e2147483648\nNi -1e2147483648\nKd 0.8 0.1 0.05\nillum 2\n", true},
        MaterialLibrary{"in_a_folder_below", "textures/m.mtl", "model/textures/m.mtl",
                        "newmtl red\r\nKd 0.8 0.1 0.05\r\n", true},
        MaterialLibrary{"a_colour_beyond_a_double", "m.mtl", "model/m.mtl", "newmtl red\nKd 1e2147483648 0 0\n",
                        false},
        MaterialLibrary{"a_colour_of_two_numbers", "m.mtl", "model/m.mtl", "newmtl red\nKd 0.8 0.1\n", false},
        MaterialLibrary{"a_spectral_colour", "m.mtl", "model/m.mtl", "newmtl red\nKd spectral red.rfl\n", false},
        MaterialLibrary{"no_colour", "m.mtl", "model/m.mtl", "newmtl red\nNs 10\n", false},
        MaterialLibrary{"outside_the_models_folder", "../m.mtl", "m.mtl", "newmtl red\nKd 0.8 0.1 0.05\n", false},
        MaterialLibrary{"a_folder", "folder.mtl", "model/folder.mtl", "", false}),
    RowName());
