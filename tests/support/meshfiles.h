/*
 * Turns an indexed triangle mesh into the contents of a model file, returned as one string that
 * may hold binary bytes. The OBJ, PLY and STL writers walk the points and triangles directly, with
 * shared helpers for numbers and byte order. The glTF route has two halves that must agree: one
 * function lays out the buffer and another describes that layout in JSON. The pair is then joined
 * either by embedding the buffer as Base64 or by packing both into a .glb. A material has to be
 * added to the JSON before it is packed.
 */
#pragma once

// Triangle meshes written out in each format the world reader takes, for
// the readers' tests and benchmarks: the same mesh, byte for byte as a
// writer of that format would give it.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Each triangle holds three indices into points, counted from 0. No writer checks them, and the
// STL writers use them to look up points, so an index past the end is undefined behaviour there.
struct TriangleMesh {
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

// A sheet of side × side squares, two triangles each, in the x-z plane and
// rippled in y, so that its faces meet at many angles.
inline TriangleMesh RippledSheet(int side)
{
    TriangleMesh mesh;
    // Both loops run to side inclusive, which gives (side + 1)² points, row by row: point (i, j)
    // has index j * (side + 1) + i.
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i)
            mesh.points.push_back({static_cast<float>(i), static_cast<float>(3 * std::sin(i * 0.7) * std::cos(j * 0.3)),
                                   static_cast<float>(j)});
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            // The square's corners: a and b on row j, c and d on the next. With side 2, i = 1 and
            // j = 1 they are 4, 5, 7 and 8, giving triangles 4 5 8 and 4 8 7, which share the
            // diagonal and turn the same way.
            const auto a = static_cast<std::uint32_t>(j * (side + 1) + i);
            const std::uint32_t b = a + 1;
            const auto c = static_cast<std::uint32_t>(a + side + 1);
            const std::uint32_t d = c + 1;
            mesh.triangles.push_back({a, b, d});
            mesh.triangles.push_back({a, d, c});
        }
    return mesh;
}

namespace meshfiles {

inline std::string number(float v)
{
    // Nine significant digits are enough for a reader to get back exactly the same float.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

inline void put(std::string& out, const void* value, std::size_t size, bool bigEndian)
{
    const auto* bytes = static_cast<const char*>(value);
    for (std::size_t i = 0; i < size; ++i)
        out += bytes[bigEndian ? size - 1 - i : i]; // the machines this runs on are little endian
}
// The type of the value decides how many bytes are written, so callers cast to the exact width the
// format needs.
template <typename T>
void put(std::string& out, T value, bool bigEndian = false)
{
    put(out, &value, sizeof value, bigEndian);
}

} // namespace meshfiles

inline std::string ObjText(const TriangleMesh& mesh)
{
    std::string out;
    for (const auto& p : mesh.points)
        out += "v " + meshfiles::number(p[0]) + " " + meshfiles::number(p[1]) + " " + meshfiles::number(p[2]) + "\n";
    // OBJ counts vertices from 1, so triangle 0 1 3 is written as "f 1 2 4".
    for (const auto& t : mesh.triangles)
        out += "f " + std::to_string(t[0] + 1) + " " + std::to_string(t[1] + 1) + " " + std::to_string(t[2] + 1) + "\n";
    return out;
}

// The property types fix the binary layout: three floats a point, then for each face a one-byte
// count and three 4-byte integers, 13 bytes in all.
inline std::string PlyHeader(const TriangleMesh& mesh, const char* format)
{
    return std::string("ply\nformat ") + format + " 1.0\ncomment written by the tests\n"
        + "element vertex " + std::to_string(mesh.points.size())
        + "\nproperty float x\nproperty float y\nproperty float z\n"
        + "element face " + std::to_string(mesh.triangles.size())
        + "\nproperty list uchar int vertex_indices\nend_header\n";
}

inline std::string PlyText(const TriangleMesh& mesh)
{
    std::string out = PlyHeader(mesh, "ascii");
    for (const auto& p : mesh.points)
        out += meshfiles::number(p[0]) + " " + meshfiles::number(p[1]) + " " + meshfiles::number(p[2]) + "\n";
    for (const auto& t : mesh.triangles)
        out += "3 " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]) + "\n";
    return out;
}

inline std::string PlyBinary(const TriangleMesh& mesh, bool bigEndian)
{
    std::string out = PlyHeader(mesh, bigEndian ? "binary_big_endian" : "binary_little_endian");
    for (const auto& p : mesh.points)
        for (const float v : p)
            meshfiles::put(out, v, bigEndian);
    for (const auto& t : mesh.triangles) {
        out += '\3';
        for (const std::uint32_t v : t)
            meshfiles::put(out, static_cast<std::int32_t>(v), bigEndian);
    }
    return out;
}

inline std::string StlText(const TriangleMesh& mesh)
{
    std::string out = "solid sheet\n";
    // STL has no shared points: each triangle repeats its three corners in full. The zero normal
    // gives no direction, so only the order of the corners tells the front from the back.
    for (const auto& t : mesh.triangles) {
        out += "  facet normal 0 0 0\n    outer loop\n";
        for (const std::uint32_t v : t) {
            const auto& p = mesh.points[v];
            out += "      vertex " + meshfiles::number(p[0]) + " " + meshfiles::number(p[1]) + " "
                + meshfiles::number(p[2]) + "\n";
        }
        out += "    endloop\n  endfacet\n";
    }
    return out + "endsolid sheet\n";
}

inline std::string StlBinary(const TriangleMesh& mesh, const std::string& header = "binary sheet")
{
    std::string out = header;
    // The header takes exactly 80 bytes: a shorter one is filled with zeros, a longer one cut.
    // With the 4-byte count and 50 bytes a triangle, two triangles make 184 bytes.
    out.resize(80, '\0');
    meshfiles::put(out, static_cast<std::uint32_t>(mesh.triangles.size()));
    for (const auto& t : mesh.triangles) {
        for (int i = 0; i < 3; ++i)
            meshfiles::put(out, 0.0f);
        for (const std::uint32_t v : t)
            for (const float c : mesh.points[v])
                meshfiles::put(out, c);
        meshfiles::put(out, std::uint16_t{0});
    }
    return out;
}

inline std::string Base64(const std::string& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes become four digits of six bits. The casts keep bytes above 127 from being
        // sign-extended into the others. A lone "M" (77) gives 19 and 16, then two pads: "TQ==".
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            n |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// The mesh's buffer as glTF holds it: the positions, then the indices.
inline std::string GltfBuffer(const TriangleMesh& mesh)
{
    std::string out;
    for (const auto& p : mesh.points)
        for (const float v : p)
            meshfiles::put(out, v);
    for (const auto& t : mesh.triangles)
        for (const std::uint32_t v : t)
            meshfiles::put(out, v);
    return out;
}

// The JSON of a glTF holding the mesh as one node's; `uri` is the buffer's
// (none for a .glb's own), `node` the node's members beside its mesh.
inline std::string GltfJson(const TriangleMesh& mesh, const std::string& uri, const std::string& node = "")
{
    // These sizes follow GltfBuffer: three 4-byte floats a point and three 4-byte indices a
    // triangle. A sheet of side 1 has 48 bytes of positions, so the indices start at offset 48,
    // and 24 bytes of indices.
    const std::size_t positionBytes = mesh.points.size() * 12;
    const std::size_t indexBytes = mesh.triangles.size() * 12;
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
           "\"nodes\":[{\"mesh\":0" + (node.empty() ? "" : "," + node) + "}],"
           "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}],"
           "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":"
        + std::to_string(mesh.points.size())
        + ",\"type\":\"VEC3\"},{\"bufferView\":1,\"componentType\":5125,\"count\":"
        + std::to_string(mesh.triangles.size() * 3)
        + ",\"type\":\"SCALAR\"}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":" + std::to_string(positionBytes)
        + "},{\"buffer\":0,\"byteOffset\":" + std::to_string(positionBytes) + ",\"byteLength\":"
        + std::to_string(indexBytes) + "}],\"buffers\":[{\"byteLength\":"
        + std::to_string(positionBytes + indexBytes) + (uri.empty() ? "" : ",\"uri\":\"" + uri + "\"") + "}]}";
}

// The glTF's JSON with its one primitive in a material of that name and
// base colour factor (linear red, green, blue).
inline std::string WithMaterial(std::string json, const std::string& name, double red, double green, double blue)
{
    // Both searches rely on the exact spelling GltfJson uses; if a text is not found, replace
    // throws std::out_of_range. The name goes in unescaped, so it must not hold quotes or
    // backslashes.
    const std::string primitive = "\"indices\":1}";
    json.replace(json.find(primitive), primitive.size(), "\"indices\":1,\"material\":0}");
    const std::string asset = "\"asset\":{\"version\":\"2.0\"},";
    json.replace(json.find(asset), asset.size(),
                 asset + "\"materials\":[{\"name\":\"" + name + "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":["
                     + std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue) + ",1]}}],");
    return json;
}

inline std::string GltfEmbedded(const TriangleMesh& mesh, const std::string& node = "")
{
    return GltfJson(mesh, "data:application/octet-stream;base64," + Base64(GltfBuffer(mesh)), node);
}

// A .glb of the given JSON and binary chunk, each padded to four bytes.
inline std::string GlbOf(std::string json, std::string bin)
{
    // Rounds up to a multiple of four, 5 to 8 for example. Spaces keep the JSON valid; the padding
    // comes first because the lengths below must include it.
    json.resize((json.size() + 3) / 4 * 4, ' ');
    bin.resize((bin.size() + 3) / 4 * 4, '\0');
    std::string out = "glTF";
    meshfiles::put(out, std::uint32_t{2});
    // The total counts the 12-byte file header and 8 bytes of length and type before each chunk;
    // an empty bin gets no chunk at all.
    meshfiles::put(out, static_cast<std::uint32_t>(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    meshfiles::put(out, static_cast<std::uint32_t>(json.size()));
    out += "JSON" + json;
    if (!bin.empty()) {
        meshfiles::put(out, static_cast<std::uint32_t>(bin.size()));
        // The explicit length keeps the fourth byte of the chunk type, a zero at which a plain C
        // string would end.
        out += std::string("BIN\0", 4) + bin;
    }
    return out;
}

inline std::string Glb(const TriangleMesh& mesh, const std::string& node = "")
{
    // The empty uri leaves that member out of the JSON, which marks the buffer as the .glb's own
    // binary chunk.
    return GlbOf(GltfJson(mesh, "", node), GltfBuffer(mesh));
}
