// The readers of PLY, STL and glTF: each writing of one model gives the same
// segments; what each format adds (PLY's edges and its other elements, STL's
// repeated corners, glTF's nodes and modes) is read as it means; damaged
// files are refused naming where; creases keep only the edges that show a
// model's shape.

#include "world/meshedges.h"
#include "world/worldreader.h"

#include "meshfiles.h"
#include "rowname.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Key = std::tuple<double, double, double, double, double, double>;

// Segments as a set, each the same whichever way round, their coordinates
// to a billionth (a turn by a quaternion is not exact).
std::set<Key> asSet(const std::vector<WorldSegment>& segments)
{
    std::set<Key> keys;
    const auto r9 = [](double v) { return std::round(v * 1e9) / 1e9 + 0.0; };
    for (const WorldSegment& s : segments) {
        Key k{r9(s.a.x), r9(s.a.y), r9(s.a.z), r9(s.b.x), r9(s.b.y), r9(s.b.z)};
        Key r{r9(s.b.x), r9(s.b.y), r9(s.b.z), r9(s.a.x), r9(s.a.y), r9(s.a.z)};
        keys.insert(std::min(k, r));
    }
    return keys;
}

// The edges of a mesh's triangles once each, in the picture's axes.
std::set<Key> edgesOf(const TriangleMesh& mesh)
{
    std::vector<WorldSegment> segments;
    const auto at = [&](std::uint32_t v) {
        const auto& p = mesh.points[v];
        return FromModelAxes(p[0], p[1], p[2]);
    };
    for (const auto& t : mesh.triangles)
        for (int i = 0; i < 3; ++i)
            segments.push_back({at(t[i]), at(t[(i + 1) % 3])});
    return asSet(segments);
}

const TriangleMesh kTetrahedron{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};

Result<World> read(const std::string& bytes, WorldFormat format, const WorldEdges& edges = {})
{
    World world;
    world.segments = {{{7, 7, 7}, {8, 8, 8}}};
    const Status status = ReadWorld(bytes, format, world, {}, edges);
    if (!status) {
        EXPECT_EQ(world.segments.size(), 1u) << "a refused world leaves the old one";
        return status.refusal();
    }
    return world;
}

struct Writing {
    std::string name;
    WorldFormat format;
    std::string bytes;
};

class EveryWriting : public ::testing::TestWithParam<Writing> {};

TEST_P(EveryWriting, GivesTheModelsEdgesOnceEach)
{
    const Result<World> world = read(GetParam().bytes, GetParam().format);
    ASSERT_TRUE(world.ok()) << world.reason();
    EXPECT_EQ(world->segments.size(), 6u);
    EXPECT_EQ(asSet(world->segments), edgesOf(kTetrahedron));
}

INSTANTIATE_TEST_SUITE_P(Tetrahedron, EveryWriting,
    ::testing::Values(Writing{"obj", WorldFormat::Obj, ObjText(kTetrahedron)},
                      Writing{"ply_text", WorldFormat::Ply, PlyText(kTetrahedron)},
                      Writing{"ply_little_endian", WorldFormat::Ply, PlyBinary(kTetrahedron, false)},
                      Writing{"ply_big_endian", WorldFormat::Ply, PlyBinary(kTetrahedron, true)},
                      Writing{"stl_text", WorldFormat::Stl, StlText(kTetrahedron)},
                      Writing{"stl_binary", WorldFormat::Stl, StlBinary(kTetrahedron)},
                      Writing{"stl_binary_whose_header_says_solid", WorldFormat::Stl,
                              StlBinary(kTetrahedron, "solid but binary")},
                      Writing{"gltf", WorldFormat::Gltf, GltfEmbedded(kTetrahedron)},
                      Writing{"glb", WorldFormat::Gltf, Glb(kTetrahedron)}),
    RowName());

// Read with its faces, every writing gives the OBJ's triangles, corner for
// corner and in its order; read for lines alone, none.
TEST_P(EveryWriting, GivesTheObjsTrianglesWhenFacesAreKept)
{
    const Result<World> obj = read(ObjText(kTetrahedron), WorldFormat::Obj);
    ASSERT_TRUE(obj.ok()) << obj.reason();
    ASSERT_EQ(obj->faces.size(), 4u);
    const Result<World> world = read(GetParam().bytes, GetParam().format);
    ASSERT_TRUE(world.ok()) << world.reason();
    EXPECT_EQ(world->faces, obj->faces);
    ASSERT_FALSE(world->parts.empty());
    EXPECT_FALSE(world->parts[0].coloured);

    World lines;
    WorldLimits limits;
    limits.keepFaces = false;
    ASSERT_TRUE(ReadWorld(GetParam().bytes, GetParam().format, lines, limits).ok());
    EXPECT_TRUE(lines.faces.empty());
    EXPECT_EQ(asSet(lines.segments), asSet(world->segments));
}

// In the picture's axes: y and z turned over.
constexpr Vec3 kO{0, 0, 0};
constexpr Vec3 kX{1, 0, 0};
constexpr Vec3 kY{0, -1, 0};
constexpr Vec3 kZ{0, 0, -1};

struct ReadCase {
    std::string name;
    WorldFormat format;
    std::string bytes;
    std::vector<WorldSegment> segments; // as read, when accepted
    std::string reasonPart;             // a piece of the reason, when refused
};

std::string binary(std::initializer_list<float> values)
{
    std::string out;
    for (const float v : values)
        meshfiles::put(out, v);
    return out;
}

const std::string kPlyVertices = "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n";

std::string plyText(const std::string& elements, const std::string& body)
{
    return "ply\nformat ascii 1.0\n" + kPlyVertices + elements + "end_header\n0 0 0\n1 0 0\n0 1 0\n" + body;
}

std::string plyLittle(const std::string& elements, const std::string& body)
{
    return "ply\nformat binary_little_endian 1.0\n" + kPlyVertices + elements + "end_header\n"
        + binary({0, 0, 0, 1, 0, 0, 0, 1, 0}) + body;
}

const std::string kFace = "element face 1\nproperty list uchar int vertex_indices\n";
std::string indices(std::initializer_list<std::int32_t> values)
{
    std::string out(1, static_cast<char>(values.size()));
    for (const std::int32_t v : values)
        meshfiles::put(out, v);
    return out;
}

std::string stlFacet(const std::string& vertices)
{
    return "solid s\nfacet normal 0 0 1\nouter loop\n" + vertices + "endloop\nendfacet\nendsolid s\n";
}

// A glTF of one mesh, its positions (three floats each) and indices
// (unsigned shorts) in one embedded buffer.
std::string gltf(const std::vector<float>& positions, const std::vector<std::uint16_t>& indexList,
                 const std::string& primitive, const std::string& nodes = "[{\"mesh\":0}]",
                 const std::string& scene = "[0]")
{
    std::string buffer;
    for (const float v : positions)
        meshfiles::put(buffer, v);
    const std::size_t positionBytes = buffer.size();
    for (const std::uint16_t v : indexList)
        meshfiles::put(buffer, v);
    std::string accessors = "{\"bufferView\":0,\"componentType\":5126,\"count\":"
        + std::to_string(positions.size() / 3) + ",\"type\":\"VEC3\"}";
    std::string views = "{\"buffer\":0,\"byteLength\":" + std::to_string(positionBytes) + "}";
    if (!indexList.empty()) {
        accessors += ",{\"bufferView\":1,\"componentType\":5123,\"count\":" + std::to_string(indexList.size())
            + ",\"type\":\"SCALAR\"}";
        views += ",{\"buffer\":0,\"byteOffset\":" + std::to_string(positionBytes) + ",\"byteLength\":"
            + std::to_string(buffer.size() - positionBytes) + "}";
    }
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":" + scene + "}],\"nodes\":" + nodes
        + ",\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}" + primitive + "}]}],\"accessors\":["
        + accessors + "],\"bufferViews\":[" + views + "],\"buffers\":[{\"byteLength\":"
        + std::to_string(buffer.size()) + ",\"uri\":\"data:application/octet-stream;base64," + Base64(buffer)
        + "\"}]}";
}

const std::vector<float> kLine{0, 0, 0, 1, 0, 0};
const std::vector<float> kFour{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};

std::vector<ReadCase> readCases()
{
    using F = WorldFormat;
    const Vec3 xy{1, -1, 0};
    return {
        // PLY
        // "Created by ..." with no keyword is how an old Blender wrote its comment.
        {"ply: the edge element adds segments, other elements, properties and comments are read past", F::Ply,
         "ply\nformat ascii 1.0\ncomment c\nobj_info o\nCreated by Blender3D 247 - www.blender.org, source file: \n"
         "element vertex 3\nproperty float x\nproperty uchar red\n"
         "property float y\nproperty float z\nproperty list uchar float extra\n" + kFace
             + "property float quality\nelement material 2\nproperty int m\nelement edge 1\n"
               "property int vertex1\nproperty int vertex2\nend_header\n"
               "0 255 0 0 2 0.5 0.5\n1 0 0 0 0\n0 0 1 0 1 9\n3 0 1 2 0.5\n7\n8\n0 2\n",
         {{kO, kX}, {kX, kY}, {kY, kO}}, ""},
        {"ply: a quad is four edges, a face of two one", F::Ply,
         "ply\nformat ascii 1.0\nelement vertex 4\nproperty double x\nproperty double y\nproperty double z\n"
         "element face 2\nproperty list uchar uint vertex_index\nend_header\n"
         "0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n2 0 2\n",
         {{kO, kX}, {kX, xy}, {xy, kY}, {kY, kO}, {kO, xy}}, ""},
        {"ply: CR LF lines", F::Ply,
         "ply\r\nformat ascii 1.0\r\n" + kPlyVertices + "end_header\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n", {},
         "nothing to draw: the model has no edge"},
        {"ply: big-endian shorts and doubles", F::Ply,
         [] {
             std::string s = "ply\nformat binary_big_endian 1.0\nelement vertex 2\nproperty double x\n"
                             "property double y\nproperty double z\nelement edge 1\nproperty short vertex1\n"
                             "property ushort vertex2\nend_header\n";
             for (const double v : {0.0, 0.0, 0.0, 0.0, 0.0, 1.0})
                 meshfiles::put(s, v, true);
             meshfiles::put(s, std::int16_t{1}, true);
             meshfiles::put(s, std::uint16_t{0}, true);
             return s;
         }(),
         {{kO, kZ}}, ""},

        {"ply: not PLY", F::Ply, "OFF\n3 1 0\n", {}, "line 1: not a PLY file"},
        {"ply: no format", F::Ply, "ply\n" + kPlyVertices + "end_header\n", {}, "line 6: the header names no format"},
        {"ply: no end of the header", F::Ply, "ply\nformat ascii 1.0\n" + kPlyVertices, {},
         "line 7: the header ends without end_header"},
        {"ply: an unknown type", F::Ply, "ply\nformat ascii 1.0\nelement vertex 1\nproperty half x\nend_header\n", {},
         "line 4: unknown property type"},
        {"ply: vertices without z", F::Ply,
         "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nend_header\n0 0\n", {},
         "element vertex has no x, y and z"},
        {"ply: a face index beyond the vertices", F::Ply, plyText(kFace, "3 0 1 3\n"), {},
         "line 13: face 1: vertex index 3 out of range (the model has 3 vertices)"},
        {"ply: a negative index", F::Ply, plyLittle(kFace, indices({0, -1, 2})), {},
         "byte 205, face 1: vertex index -1 out of range"},
        {"ply: nan in text", F::Ply, "ply\nformat ascii 1.0\n" + kPlyVertices + "end_header\n0 0 0\n1 nan 0\n0 1 0\n",
         {}, "line 9: vertex 2: a coordinate is not a finite number"},
        {"ply: infinity in binary", F::Ply,
         "ply\nformat binary_little_endian 1.0\n" + kPlyVertices + "end_header\n"
             + binary({0, 0, 0, 1, 0, 0, 0, std::numeric_limits<float>::infinity(), 0}),
         {}, "byte 139, vertex 3: a coordinate is not a finite number"},
        {"ply: a count of a billion faces in a small file", F::Ply,
         plyLittle("element face 1000000000\nproperty list uchar int vertex_indices\n", indices({0, 1, 2})), {},
         "byte 214, element face: the header promises 1000000000, the 13 bytes left hold fewer"},
        {"ply: a billion lines promised in text", F::Ply, plyText("element edge 1000000000\nproperty int vertex1\n"
                                                                  "property int vertex2\n", "0 1\n"),
         {}, "element edge: the header promises 1000000000, more than the rest of the file can hold"},
        {"ply: a list longer than the file", F::Ply, plyLittle(kFace, "\xff" + indices({0, 1, 2}).substr(1)), {},
         "face 1: a list of 255 items, more than the file holds"},
        {"ply: binary cut short", F::Ply, plyLittle("element face 2\nproperty list uchar int vertex_indices\n",
                                                    indices({0, 1, 2}) + indices({0, 1, 2}).substr(0, 9)),
         {}, "byte 218, face 2: a list of 3 items, more than the file holds"},
        {"ply: bytes beyond the elements", F::Ply, plyLittle(kFace, indices({0, 1, 2}) + "x"), {},
         "1 bytes beyond the elements the header promises"},
        {"ply: a line short of its values", F::Ply, plyText(kFace, "3 0 1\n"), {},
         "line 13: face 1: a list of 3 items, more than the line holds"},
        {"ply: a value too many", F::Ply, "ply\nformat ascii 1.0\n" + kPlyVertices + "end_header\n0 0 0 0\n", {},
         "line 8: vertex 1: more values than its properties"},
        {"ply: text ends early", F::Ply, "ply\nformat ascii 1.0\n" + kPlyVertices + "end_header\n0 0 0\n", {},
         "the file ends before vertex 2"},
        {"ply: an index that is not whole", F::Ply, plyText(kFace, "3 0 1.5 2\n"), {},
         "line 13: face 1: \"1.5\" is not a whole number"},

        // STL
        {"stl: corners at 0 and -0 are one vertex", F::Stl,
         "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
         "facet normal 0 0 1\nouter loop\nvertex -0 0 -0\nvertex 0 1 0\nvertex 0 0 1\nendloop\nendfacet\n"
         "endsolid s\nSOLID t\nENDSOLID t\n",
         {{kO, kX}, {kX, kY}, {kY, kO}, {kY, kZ}, {kZ, kO}}, ""},
        {"stl: text, a facet of two vertices", F::Stl, stlFacet("vertex 0 0 0\nvertex 1 0 0\n"), {},
         "line 6: a facet of 2 vertices; it needs three"},
        {"stl: text, endloop missing", F::Stl,
         "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendfacet\n", {},
         "line 7: expected vertex or endloop, found \"endfacet\""},
        {"stl: text, infinity", F::Stl, stlFacet("vertex 0 0 0\nvertex 1 0 0\nvertex 0 inf 0\n"), {},
         "line 6: a coordinate is not a finite number"},
        {"stl: text, a word for a number", F::Stl, stlFacet("vertex 0 0 0\nvertex 1 O 0\nvertex 0 1 0\n"), {},
         "line 5: \"O\" is not a number"},
        {"stl: text, ends within the solid", F::Stl, "solid s\nfacet normal 0 0 1\n", {},
         "line 2: the file ends within a solid"},
        {"stl: binary cut short", F::Stl, StlBinary(kTetrahedron).substr(0, 84 + 50 * 3 + 20), {},
         "byte 234, triangle 4: the file ends within it (the header promises 4 triangles)"},
        {"stl: binary with a count of a billion", F::Stl,
         [] {
             std::string s = StlBinary(kTetrahedron);
             s[80] = '\x00', s[81] = '\xca', s[82] = '\x9a', s[83] = '\x3b';
             return s;
         }(),
         {}, "triangle 5: the file ends within it (the header promises 1000000000 triangles)"},
        {"stl: binary, not a number", F::Stl,
         [] {
             std::string s = StlBinary(kTetrahedron);
             const std::string nan = binary({std::numeric_limits<float>::quiet_NaN()});
             s.replace(84 + 50 + 12 + 12 + 4, 4, nan);
             return s;
         }(),
         {}, "byte 158, triangle 2: a coordinate is not a finite number"},
        {"stl: neither text nor binary", F::Stl, "not a model", {}, "not an STL file"},

        // glTF
        {"gltf: lines", F::Gltf, gltf(kFour, {0, 1, 2, 3}, ",\"indices\":1,\"mode\":1"), {{kO, kX}, {kY, xy}}, ""},
        {"gltf: a line strip and a loop", F::Gltf, gltf(kFour, {0, 1, 3, 2}, ",\"indices\":1,\"mode\":2"),
         {{kO, kX}, {kX, xy}, {xy, kY}, {kY, kO}}, ""},
        {"gltf: a triangle strip without indices", F::Gltf, gltf(kFour, {}, ",\"mode\":5"),
         {{kO, kX}, {kX, kY}, {kY, kO}, {kX, xy}, {xy, kY}}, ""},
        {"gltf: a triangle fan", F::Gltf, gltf(kFour, {0, 1, 3, 2}, ",\"indices\":1,\"mode\":6"),
         {{kO, kX}, {kX, xy}, {xy, kO}, {xy, kY}, {kY, kO}}, ""},
        {"gltf: points draw nothing", F::Gltf, gltf(kFour, {}, ",\"mode\":0"), {}, "nothing to draw: the model has no edge"},
        {"gltf: translation, rotation and scale, then the parent's", F::Gltf,
         // The child is scaled by 2, turned a quarter about y (x to -z) and
         // moved up 1; its parent moves it 10 along x.
         gltf(kLine, {}, ",\"mode\":1",
              "[{\"children\":[1],\"translation\":[10,0,0]},{\"mesh\":0,\"scale\":[2,2,2],"
              "\"rotation\":[0,0.70710678118654752,0,0.70710678118654752],\"translation\":[0,1,0]}]"),
         {{{10, -1, 0}, {10, -1, 2}}}, ""},
        {"gltf: a matrix", F::Gltf,
         gltf(kLine, {}, ",\"mode\":1", "[{\"mesh\":0,\"matrix\":[0,1,0,0,-1,0,0,0,0,0,1,0,5,6,7,1]}]"),
         {{{5, -6, -7}, {5, -7, -7}}}, ""},
        {"gltf: a mesh shown by two nodes", F::Gltf,
         gltf(kLine, {}, ",\"mode\":1", "[{\"mesh\":0},{\"mesh\":0,\"translation\":[0,0,3]}]", "[0,1]"),
         {{kO, kX}, {{0, 0, -3}, {1, 0, -3}}}, ""},

        {"gltf: not JSON", F::Gltf, "{\"asset\":", {}, "the glTF cannot be read"},
        {"gltf: an index beyond the positions", F::Gltf, gltf(kLine, {0, 2}, ",\"indices\":1,\"mode\":1"), {},
         "mesh 0, primitive 0: index 1 is 2, beyond the 2 positions"},
        {"gltf: an accessor counting a million in a buffer of two", F::Gltf,
         [] {
             std::string s = gltf(kLine, {}, ",\"mode\":1");
             s.replace(s.find("\"count\":2"), 9, "\"count\":1000000");
             return s;
         }(),
         {}, "mesh 0, primitive 0: accessor 0: 1000000 elements, more than buffer view 0 holds"},
        {"gltf: an accessor counting a billion", F::Gltf,
         [] {
             std::string s = gltf(kLine, {}, ",\"mode\":1");
             s.replace(s.find("\"count\":2"), 9, "\"count\":1000000000");
             return s;
         }(),
         {}, "the scene's meshes hold 1000000000 positions and indices, more than a world of"},
        {"gltf: a buffer shorter than it says", F::Gltf,
         [] {
             std::string s = gltf(kLine, {}, ",\"mode\":1");
             s.replace(s.find("\"byteLength\":24,\"uri\""), 16, "\"byteLength\":48,");
             return s;
         }(),
         {}, "the glTF cannot be read"},
        {"gltf: a buffer that is a file, with no file to be beside", F::Gltf,
         [] {
             std::string s = gltf(kLine, {}, ",\"mode\":1");
             return s.substr(0, s.find("data:")) + "line.bin\"}]}";
         }(),
         {}, "buffer \"line.bin\" is a file of its own"},
        {"gltf: positions not a number", F::Gltf,
         gltf({0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0}, {}, ",\"mode\":1"), {},
         "accessor 0, position 1: not a finite number"},
        {"gltf: a node its own child", F::Gltf, gltf(kLine, {}, ",\"mode\":1", "[{\"mesh\":0,\"children\":[0]}]"), {},
         "node 0 is reached twice"},
        {"gltf: a mesh that does not exist", F::Gltf, gltf(kLine, {}, ",\"mode\":1", "[{\"mesh\":3}]"), {},
         "node 0: mesh 3 does not exist"},
        {"gltf: a glTF 1.0 file", F::Gltf,
         [] {
             std::string s = gltf(kLine, {}, ",\"mode\":1");
             s.replace(s.find("\"version\":\"2.0\""), 15, "\"version\":\"1.0\"");
             return s;
         }(),
         {}, "glTF version 1.0: only glTF 2.0 is read"},
        {"glb: a version not 2", F::Gltf, [] { std::string s = Glb(kTetrahedron); s[4] = 1; return s; }(), {},
         "byte 4: glTF binary version 1, not 2"},
        {"glb: a length not the file's", F::Gltf, Glb(kTetrahedron) + "pad", {}, "byte 8: the header gives a length"},
        {"glb: a chunk longer than the file", F::Gltf,
         [] {
             std::string s = Glb(kTetrahedron);
             s[12] = '\xff', s[13] = '\xff';
             return s;
         }(),
         {}, "byte 12: chunk 0 promises"},
        {"glb: the first chunk not JSON", F::Gltf, [] { std::string s = Glb(kTetrahedron); s[16] = 'j'; return s; }(),
         {}, "byte 16: the first chunk is not JSON"},
        {"glb: cut within its header", F::Gltf, Glb(kTetrahedron).substr(0, 16), {},
         "byte 16: the file ends within the .glb header"},
    };
}

class ModelRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ModelRead, ReadsOrRefusesNamingWhere)
{
    const ReadCase& c = GetParam();
    const Result<World> world = read(c.bytes, c.format);
    if (c.reasonPart.empty()) {
        ASSERT_TRUE(world.ok()) << world.reason();
        EXPECT_EQ(asSet(world->segments), asSet(c.segments));
    } else {
        ASSERT_FALSE(world.ok());
        EXPECT_NE(world.reason().find(c.reasonPart), std::string::npos) << world.reason();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ModelRead, ::testing::ValuesIn(readCases()), RowName());

TEST(ModelRead, FormatsByTheirExtension)
{
    const std::pair<const char*, WorldFormat> names[] = {
        {"a.ply", WorldFormat::Ply},   {"A.PLY", WorldFormat::Ply},   {"b.stl", WorldFormat::Stl},
        {"c.gltf", WorldFormat::Gltf}, {"c.GLB", WorldFormat::Gltf},  {"d.obj", WorldFormat::Obj},
        {"ply", WorldFormat::SceneText}, {"e.glb.txt", WorldFormat::SceneText}};
    for (const auto& [name, format] : names)
        EXPECT_EQ(WorldFormatOf(name), format) << name;
}

// A .gltf's buffer is read from its own folder and nowhere else.
TEST(ModelRead, GltfBuffersBesideTheFileOnly)
{
    TempDir dir;
    const std::string buffer = GltfBuffer(kTetrahedron);
    dir.write("tet.bin", buffer);
    std::filesystem::create_directory(dir.file("sub"));
    dir.write("sub/tet.bin", buffer);
    dir.write("short.bin", buffer.substr(0, 20));
    std::filesystem::create_directory(dir.file("model"));

    World world;
    for (const char* uri : {"tet.bin", "sub/tet.bin", "./tet.bin", "sub%2Ftet.bin"}) {
        const auto file = dir.write("model.gltf", GltfJson(kTetrahedron, uri));
        const Status read = ReadWorldFile(file.string(), world);
        ASSERT_TRUE(read.ok()) << uri << ": " << read.reason();
        EXPECT_EQ(asSet(world.segments), edgesOf(kTetrahedron)) << uri;
    }
    // The model in a folder of its own, so that ".." would reach the buffer beside it.
    dir.write("model/short.bin", buffer.substr(0, 20));
    const std::pair<const char*, const char*> refused[] = {
        {"../tet.bin", "is not a file in the model's folder"},
        {"sub/../../tet.bin", "is not a file in the model's folder"},
        {"/etc/passwd", "is not a file in the model's folder"},
        {"http://example.invalid/tet.bin", "is not a file in the model's folder"},
        {"C:\\\\tet.bin", "is not a file in the model's folder"},
        {"none.bin", "the glTF cannot be read"},
        {"short.bin", "the glTF cannot be read"},
    };
    for (const auto& [uri, reason] : refused) {
        world.segments.clear();
        const auto file = dir.write("model/m.gltf", GltfJson(kTetrahedron, uri));
        const Status read = ReadWorldFile(file.string(), world);
        EXPECT_FALSE(read.ok()) << uri;
        EXPECT_NE(read.reason().find(reason), std::string::npos) << uri << ": " << read.reason();
        EXPECT_TRUE(world.segments.empty());
    }
}

// A .gltf opened with the files a user chose beside it (as a browser gives
// them: names without folders) finds its buffers among them by their plain
// file names, and nowhere else.
TEST(ModelRead, GltfBuffersAmongTheFilesGivenOnly)
{
    const std::string buffer = GltfBuffer(kTetrahedron);
    const GivenFiles given = {{"tet.bin", buffer}, {"short.bin", buffer.substr(0, 20)}};
    struct Case {
        const char* uri;
        const char* reason; // empty: read
    };
    const Case cases[] = {
        {"tet.bin", ""},
        {"./tet.bin", ""},
        {"buffers/tet.bin", ""},
        {"../tet.bin", "buffer \"../tet.bin\" is not a plain file name"},
        {"buffers/../tet.bin", "is not a plain file name"},
        {"/tet.bin", "is not a plain file name"},
        {"http://example.invalid/tet.bin", "is not a plain file name"},
        {"file:///tet.bin", "is not a plain file name"},
        {"C:\\\\tet.bin", "is not a plain file name"},
        {"none.bin", "buffer \"none.bin\" is not among the files given"},
        {"TET.BIN", "is not among the files given"},
        {"short.bin", "the glTF cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        World world;
        world.segments = {{{7, 7, 7}, {8, 8, 8}}};
        const Status read = ReadWorldGiven(GltfJson(kTetrahedron, c.uri), WorldFormat::Gltf, world, {}, given);
        if (*c.reason == '\0') {
            ASSERT_TRUE(read.ok()) << read.reason();
            EXPECT_EQ(asSet(world.segments), edgesOf(kTetrahedron));
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_NE(read.reason().find(c.reason), std::string::npos) << read.reason();
            EXPECT_EQ(world.segments.size(), 1u) << "a refused world leaves the old one";
        }
    }
    // Nothing given: a buffer of its own cannot be found, a buffer within the file can.
    World world;
    EXPECT_FALSE(ReadWorldGiven(GltfJson(kTetrahedron, "tet.bin"), WorldFormat::Gltf, world, {}, {}).ok());
    EXPECT_TRUE(ReadWorldGiven(GltfEmbedded(kTetrahedron), WorldFormat::Gltf, world, {}, {}).ok());
    // A buffer larger than a model may be is refused before it is copied.
    const std::string json = GltfJson(kTetrahedron, "large.bin");
    WorldLimits small;
    small.maxFileBytes = json.size();
    const GivenFiles largeGiven = {{"large.bin", buffer + std::string(json.size(), '\0')}};
    const Status large = ReadWorldGiven(json, WorldFormat::Gltf, world, small, largeGiven);
    ASSERT_FALSE(large.ok());
    EXPECT_NE(large.reason().find("is larger than the model may be"), std::string::npos) << large.reason();
}

// A PLY face of many corners is cut into a fan from its first corner, as an
// OBJ's is; a face of two corners is an edge with no surface, and one of
// none is nothing.
TEST(ModelFaces, PlyPolygonsAreCutAsObjsAre)
{
    const std::string points = "0 0 0\n1 0 0\n2 1 0\n1 2 0\n0 1 0\n";
    const std::string ply = "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\nproperty float y\n"
                            "property float z\nelement face 4\nproperty list uchar int vertex_indices\nend_header\n"
        + points + "0\n5 0 1 2 3 4\n4 0 1 2 3\n2 3 4\n";
    std::string obj;
    for (std::size_t at = 0; at < points.size(); at = points.find('\n', at) + 1)
        obj += "v " + points.substr(at, points.find('\n', at) - at) + "\n";
    obj += "f 1 2 3 4 5\nf 1 2 3 4\nl 4 5\n";
    const Result<World> fromPly = read(ply, WorldFormat::Ply);
    const Result<World> fromObj = read(obj, WorldFormat::Obj);
    ASSERT_TRUE(fromPly.ok()) << fromPly.reason();
    ASSERT_TRUE(fromObj.ok()) << fromObj.reason();
    EXPECT_EQ(fromPly->faces.size(), 5u);
    EXPECT_EQ(fromPly->faces, fromObj->faces);
}

// A glTF face's part is its node, mesh and material, coloured by the
// material's base colour factor; one without a material is grey. A model
// read from a file names what its file leaves unnamed after the file.
TEST(ModelFaces, GltfPartsAreNodeMeshAndMaterial)
{
    const std::string gold = WithMaterial(GltfEmbedded(kTetrahedron, "\"name\":\"statue\""), "gold", 1.0, 0.75, 0.25);
    const Result<World> world = read(gold, WorldFormat::Gltf);
    ASSERT_TRUE(world.ok()) << world.reason();
    ASSERT_EQ(world->faces.size(), 4u);
    ASSERT_EQ(world->parts.size(), 1u);
    const WorldPart& part = world->parts[world->faces[2].part];
    EXPECT_EQ(part.object, "statue");
    EXPECT_EQ(part.material, "gold");
    EXPECT_TRUE(part.coloured);
    EXPECT_DOUBLE_EQ(part.red, 1.0);
    EXPECT_DOUBLE_EQ(part.green, 0.75);
    EXPECT_DOUBLE_EQ(part.blue, 0.25);

    // Two nodes show the mesh: two parts, each of its node.
    std::string two = GltfEmbedded(kTetrahedron);
    two.replace(two.find("\"nodes\":[0]"), 11, "\"nodes\":[0,1]");
    two.replace(two.find("\"nodes\":[{\"mesh\":0}]"), 20,
                "\"nodes\":[{\"mesh\":0,\"name\":\"left\"},{\"mesh\":0,\"translation\":[3,0,0]}]");
    two.replace(two.find("\"meshes\":[{"), 11, "\"meshes\":[{\"name\":\"tetra\",");
    TempDir dir;
    World named;
    ASSERT_EQ(ReadWorldFile(dir.write("pair.gltf", two).string(), named).reason(), "");
    ASSERT_EQ(named.faces.size(), 8u);
    ASSERT_EQ(named.parts.size(), 2u);
    EXPECT_EQ(named.parts[named.faces[0].part].object, "left");
    EXPECT_EQ(named.parts[named.faces[7].part].object, "pair.gltf");
    EXPECT_EQ(named.parts[named.faces[7].part].group, "tetra");
    EXPECT_FALSE(named.parts[named.faces[7].part].coloured);

    World stl;
    ASSERT_EQ(ReadWorldFile(dir.write("part.stl", StlBinary(kTetrahedron)).string(), stl).reason(), "");
    ASSERT_EQ(stl.parts.size(), 1u);
    EXPECT_EQ(stl.parts[0].object, "part.stl");
}

// A strip's and a fan's triangles of a flat quad all face one way, as their
// first does, and a node's transform moves the faces with the edges.
TEST(ModelFaces, GltfStripsAndFansFaceOneWayAndArePlaced)
{
    struct Row {
        const char* name;
        std::string bytes;
        Vec3 shift;
    };
    const Row rows[] = {
        {"strip", gltf(kFour, {}, ",\"mode\":5"), {0, 0, 0}},
        {"fan", gltf(kFour, {0, 1, 3, 2}, ",\"indices\":1,\"mode\":6"), {0, 0, 0}},
        {"triangles moved by their node", gltf(kFour, {0, 1, 3, 0, 3, 2}, ",\"indices\":1,\"mode\":4",
                                               "[{\"mesh\":0,\"translation\":[5,0,2]}]"),
         {5, 0, -2}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Result<World> world = read(r.bytes, WorldFormat::Gltf);
        ASSERT_TRUE(world.ok()) << world.reason();
        ASSERT_EQ(world->faces.size(), 2u);
        // The quad lies in z = const: each triangle's facing is the sign of
        // its normal's z, twice its area the size.
        const auto normalZ = [](const WorldFace& f) {
            return (f.b.x - f.a.x) * (f.c.y - f.a.y) - (f.b.y - f.a.y) * (f.c.x - f.a.x);
        };
        double area = 0;
        for (const WorldFace& f : world->faces) {
            EXPECT_GT(normalZ(f) * normalZ(world->faces[0]), 0.0) << "facing as the first";
            area += std::abs(normalZ(f)) / 2;
            for (const Vec3& p : {f.a, f.b, f.c}) {
                EXPECT_EQ(p.z, r.shift.z);
                EXPECT_GE(p.x, r.shift.x);
                EXPECT_LE(p.x, r.shift.x + 1);
            }
        }
        EXPECT_DOUBLE_EQ(area, 1.0) << "the quad covered once";
    }
}

// Two triangles hinged along x at a given angle between their faces'
// normals, written as PLY.
std::string hinge(double degrees)
{
    const double a = degrees * 3.14159265358979323846 / 180;
    TriangleMesh mesh{{{0, 0, 0}, {1, 0, 0}, {0.5f, 0, 1}, {0.5f, static_cast<float>(std::sin(a)), static_cast<float>(-std::cos(a))}},
                      {{0, 1, 2}, {1, 0, 3}}};
    return PlyText(mesh);
}

TEST(ModelCreases, KeepBoundariesAndEdgesAtMoreThanTheAngle)
{
    const auto count = [](const std::string& bytes, WorldFormat format, const WorldEdges& edges) {
        const Result<World> world = read(bytes, format, edges);
        EXPECT_TRUE(world.ok()) << world.reason();
        return world.ok() ? world->segments.size() : 0;
    };
    // A cube of twelve triangles: its six diagonals lie in flat faces.
    const TriangleMesh cube{
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
         {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {3, 0, 4}, {3, 4, 7}}};
    for (const Writing& w : {Writing{"obj", WorldFormat::Obj, ObjText(cube)},
                             Writing{"stl", WorldFormat::Stl, StlBinary(cube)},
                             Writing{"glb", WorldFormat::Gltf, Glb(cube)}}) {
        EXPECT_EQ(count(w.bytes, w.format, {}), 18u) << w.name;
        EXPECT_EQ(count(w.bytes, w.format, {true, 30}), 12u) << w.name;
        // Beyond 90° no edge of a cube is a crease.
        EXPECT_EQ(count(w.bytes, w.format, {true, 95}), 0u) << w.name;
    }

    // The hinge's four outer edges bound one face each and always stay.
    EXPECT_EQ(count(hinge(40), WorldFormat::Ply, {true, 30}), 5u);
    EXPECT_EQ(count(hinge(20), WorldFormat::Ply, {true, 30}), 4u);
    EXPECT_EQ(count(hinge(20), WorldFormat::Ply, {true, 15}), 5u);

    // Segments of their own are kept whatever the angle; a face of no area keeps no edge.
    const std::string lines = "ply\nformat ascii 1.0\n" + kPlyVertices + kFace
        + "element edge 1\nproperty int vertex1\nproperty int vertex2\nend_header\n0 0 0\n1 0 0\n2 0 0\n3 0 1 2\n0 2\n";
    EXPECT_EQ(count(lines, WorldFormat::Ply, {}), 3u);
    EXPECT_EQ(count(lines, WorldFormat::Ply, {true, 30}), 1u);
}

} // namespace
