/*
 * Reads a glTF 2.0 model, text or binary, from memory into a World. A binary file's chunks are
 * checked first, tinygltf then parses the model through file callbacks that share one BufferFiles,
 * and the scene's nodes are walked into placed mesh instances. What those instances would add is
 * counted against the limits before any geometry is read. Then each primitive's accessors are
 * checked, its points placed and welded into one mesh, and its corners joined as lines or faces.
 * Failures come back as a Refusal, and one that a callback left in BufferFiles goes before
 * tinygltf's own error text.
 */
#include "world/meshedges.h"
#include "world/worldformats.h"

#include "io/paths.h"

#include <fstream> // tinygltf's writer uses it without including it

// This file alone holds tinygltf's implementation. It reads no image (a
// world has no textures) and touches no file by itself: the only files it
// may read are a .gltf's buffers, through the callbacks below, from the
// model's own folder.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// --- The buffers a .gltf names beside itself --------------------------------

struct BufferFiles {
    const std::string* folder; // UTF-8, none when the model came without a file
    // Held against each buffer by itself, not against their sum.
    std::uint64_t maxBytes;
    // The callbacks can hand tinygltf little more than yes or no, so the reason travels here.
    // readGltf looks at it only when the load has failed.
    std::optional<Refusal> refusal; // why a buffer was refused, when it was
    const GivenFiles* given = nullptr; // the files given with the model, in place of a folder
};

// The plain file name of a buffer's name, by which it is found among the files given.
std::string_view plainName(std::string_view name) { return name.substr(name.rfind('/') + 1); }

const std::string* givenFile(const BufferFiles& f, const std::string& name)
{
    // Only the last step of the name counts: "parts/hull.bin" is looked up as "hull.bin". A name
    // without a slash is used whole, since npos + 1 wraps to 0. f.given must be set, which the
    // callers test first.
    const auto found = f.given->find(plainName(name));
    return found == f.given->end() ? nullptr : &found->second;
}

// A buffer's name is a path below the model's folder: relative, without a
// ".." step, a drive or a scheme (a URL is never fetched).
bool isBesideTheModel(const std::string& name)
{
    // The empty test must come first, as front() needs a character. One colon test catches both
    // "C:" and "http:". Backslashes are refused because the scan below splits at "/" alone and
    // would miss a step that Windows splits at "\".
    if (name.empty() || name.front() == '/' || name.front() == '\\'
        || name.find(':') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    // Compares whole steps, so "a..b" passes while "a/../b" is refused at its second step. The
    // last step ends at the name's end, which puts start one past the size and stops the loop.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// tinygltf looks for a buffer's file as NAME and as ./NAME; both are taken
// as NAME, checked, and found in the model's folder only.
std::string expandBufferPath(const std::string& path, void* files)
{
    auto& f = *static_cast<BufferFiles*>(files);
    // rfind from position 0 can match only at the very start, so this takes off a leading "./" and
    // leaves one further in alone.
    const std::string name = path.rfind("./", 0) == 0 ? path.substr(2) : path;
    if (f.given) {
        if (!isBesideTheModel(name))
            f.refusal = Refusal(Refused::GltfBufferNotPlainName, {name});
        else if (!givenFile(f, name))
            f.refusal = Refusal(Refused::GltfBufferNotGiven, {std::string(plainName(name))});
        else
            return name;
        // bufferExists answers no to an empty name, so the buffer counts as not found and the load
        // fails with the refusal set above.
        return {};
    }
    if (!f.folder) {
        f.refusal = Refusal(Refused::GltfBufferOwnFile, {name});
        return {};
    }
    if (!isBesideTheModel(name)) {
        f.refusal = Refusal(Refused::GltfBufferNotBeside, {name});
        return {};
    }
    return name;
}

std::filesystem::path bufferPath(const BufferFiles& f, const std::string& name)
{
    // The folder must be set here. Where there is none, expandBufferPath has already refused the
    // buffer and bufferExists has answered no.
    return PathFromUtf8(*f.folder) / PathFromUtf8(name);
}

bool bufferExists(const std::string& name, void* files)
{
    const auto& f = *static_cast<BufferFiles*>(files);
    if (f.given)
        return !name.empty() && givenFile(f, name);
    return !name.empty() && f.folder && IsOrdinaryFile(bufferPath(f, name));
}

bool readBuffer(std::vector<unsigned char>* out, std::string* error, const std::string& name,
                void* files)
{
    auto& f = *static_cast<BufferFiles*>(files);
    if (f.given) {
        const std::string* given = givenFile(f, name);
        if (!given)
            return false;
        // Checked before the copy, so that an oversized buffer allocates nothing.
        if (given->size() > f.maxBytes) {
            f.refusal = Refusal(Refused::GltfBufferTooLarge, {name});
            return false;
        }
        out->assign(given->begin(), given->end());
        return true;
    }
    std::ifstream in;
    if (const Status opened = OpenOrdinaryFile(bufferPath(f, name), in); !opened) {
        // The file system's own reason is kept and the buffer's name put around it, so the user
        // learns which of several buffers failed.
        f.refusal = opened.refusal().placed(Refused::AtBuffer, {name});
        return false;
    }
    in.seekg(0, std::ios::end);
    // tellg gives -1 when the seek or the open stream fails. The test for a negative size must
    // stand before the cast below, which would turn -1 into a huge number.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || static_cast<std::uint64_t>(size) > f.maxBytes) {
        f.refusal = Refusal(Refused::GltfBufferTooLarge, {name});
        return false;
    }
    out->resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out->data()), size);
    // The count falls short when the file shrank after it was measured or the read failed. Without
    // this test the rest of the buffer would stay zero and pass for geometry.
    if (in.gcount() != size) {
        *error = "cannot read buffer " + name;
        f.refusal = Refusal(Refused::GltfCannotReadBuffer, {name});
        return false;
    }
    return true;
}

bool writeNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*)
{
    // tinygltf's set of callbacks has a place for a writer; answering false makes any attempt to
    // write fail.
    return false;
}

bool keepNoImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                 const unsigned char*, int, void*)
{
    // True tells tinygltf that the image was dealt with. False would fail the whole load, and a
    // model with textures could not be read for its shape.
    return true;
}

// --- A .glb's chunks, checked before tinygltf reads them ---------------------

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at)
{
    // Put together byte by byte, so the result does not depend on the machine's byte order or on
    // alignment: 02 00 00 00 gives 2. Unsigned bytes keep values from 0x80 up from being
    // sign-extended. The four bytes from at on must exist, which the callers check first.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16
        | std::uint32_t{b[3]} << 24;
}

constexpr std::uint32_t kJsonChunk = 0x4E4F534A; // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;  // "BIN\0"

Status checkBinaryChunks(std::string_view bytes)
{
    // Puts the byte offset around a refusal, so that the message points to the place in the file.
    const auto at = [](std::size_t offset, const Refusal& why) {
        return why.placed(Refused::AtByte, {std::to_string(offset)});
    };
    // The 12 bytes of the file header and the 8 of the first chunk's header; with these present
    // the fixed reads at 4 and 8 stay within the file.
    if (bytes.size() < 20)
        return at(bytes.size(), Refusal(Refused::GlbEndsWithinHeader));
    if (littleEndian32(bytes, 4) != 2)
        return at(4, Refusal(Refused::GlbVersionNotTwo, {std::to_string(littleEndian32(bytes, 4))}));
    // The length must match exactly, so bytes left over at the end are refused as well as a file
    // cut short. A file of 4 GiB or more can never match a 32-bit length, so the narrowing cast in
    // readGltf loses nothing for a binary file.
    if (littleEndian32(bytes, 8) != bytes.size())
        return at(8, Refusal(Refused::GlbLengthNotTheFiles,
                             {std::to_string(littleEndian32(bytes, 8)), std::to_string(bytes.size())}));
    std::size_t offset = 12;
    for (int chunk = 0; offset < bytes.size(); ++chunk) {
        if (bytes.size() - offset < 8)
            return at(offset, Refusal(Refused::GlbEndsWithinChunkHeader, {std::to_string(chunk)}));
        const std::uint32_t length = littleEndian32(bytes, offset);
        const std::uint32_t type = littleEndian32(bytes, offset + 4);
        // Compared with what is left rather than added to the offset, so a huge length cannot wrap
        // round. In a file of 100 bytes the first chunk, at offset 12, may hold at most 80. The
        // subtraction of 8 relies on the chunk header test above.
        if (length > bytes.size() - offset - 8)
            return at(offset, Refusal(Refused::GlbChunkBeyondTheFile,
                                      {std::to_string(chunk), std::to_string(length),
                                       std::to_string(bytes.size() - offset - 8)}));
        if (chunk == 0 && type != kJsonChunk)
            return at(offset + 4, Refusal(Refused::GlbFirstChunkNotJson));
        // Only the first two chunks have a fixed type. Later ones may be of any type, but their
        // lengths are still checked.
        if (chunk == 1 && type != kBinChunk)
            return at(offset + 4, Refusal(Refused::GlbSecondChunkNotBin));
        // A first chunk of 40 bytes puts the next at 12 + 8 + 40 = 60. The length is widened
        // before the sum, and the test above keeps the offset from passing the file's end.
        offset += 8 + std::size_t{length};
    }
    if (offset == 12)
        return at(12, Refusal(Refused::GlbNoJsonChunk));
    return {};
}

// --- Accessors ---------------------------------------------------------------

// One accessor's elements where they lie, every one within its buffer view.
struct Elements {
    // Points into the model's own buffer data, so an Elements is good only while the Model lives
    // unchanged. It is null for an empty accessor, and in addPrimitive for a primitive without
    // indices.
    const unsigned char* first = nullptr;
    // Bytes from the start of one element to the start of the next, which is more than an
    // element's size where attributes are interleaved.
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
};

std::size_t componentBytes(int type)
{
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_INT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    case TINYGLTF_COMPONENT_TYPE_DOUBLE: return 8;
    }
    // An unknown type has no size; elementsOf refuses it before the size is used.
    return 0;
}

Result<Elements> elementsOf(const tinygltf::Model& model, int index, int wantedType)
{
    // Puts the accessor's number around a refusal.
    const auto where = [index](Refused why, std::vector<std::string> words = {}) {
        return Refusal(why, std::move(words)).placed(Refused::AtAccessor, {std::to_string(index)});
    };
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size())
        return Refusal(Refused::GltfAccessorMissing, {std::to_string(index)});
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    // A sparse accessor replaces some of its values from a second table. That table is not read
    // here, so the plain values alone would give a wrong shape.
    if (a.sparse.isSparse)
        return where(Refused::GltfSparseAccessor);
    if (a.type != wantedType)
        return where(wantedType == TINYGLTF_TYPE_VEC3 ? Refused::GltfPositionsNotVec3 : Refused::GltfIndicesNotScalar);
    const std::size_t component = componentBytes(a.componentType);
    // Positions must be floats and indices one of three unsigned types, which is why indexAt and
    // floatAt need to know no others. Any wanted type but VEC3 is treated as indices.
    const bool usable = wantedType == TINYGLTF_TYPE_VEC3
        ? a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT
        : (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE
           || a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
           || a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
    if (!usable)
        return where(wantedType == TINYGLTF_TYPE_VEC3 ? Refused::GltfPositionsNotFloats
                                                      : Refused::GltfIndicesNotUnsigned);
    // Must stand before the range test below, where count - 1 would wrap round for 0. An empty
    // accessor also needs no buffer view.
    if (a.count == 0)
        return Elements{nullptr, 0, 0, a.componentType};
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size())
        return where(Refused::GltfNoBufferView);
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
        return where(Refused::GltfViewWithoutBuffer, {std::to_string(a.bufferView)});
    const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    const std::uint64_t elementBytes = component * (wantedType == TINYGLTF_TYPE_VEC3 ? 3 : 1);
    // A byteStride of 0 means that the elements lie packed: 12 bytes apart for positions, the
    // component's size for indices.
    const std::uint64_t stride = view.byteStride > 0 ? view.byteStride : elementBytes;
    // Every element within the view, and the view within its buffer, in 64
    // bits with no overflow: the counts are the file's word.
    const std::uint64_t viewEnd = std::uint64_t{view.byteOffset} + view.byteLength;
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
        return where(Refused::GltfViewBeyondBuffer,
                     {std::to_string(a.bufferView), std::to_string(view.buffer), std::to_string(data.size())});
    const std::uint64_t start = std::uint64_t{view.byteOffset} + a.byteOffset;
    // The tests stand in this order so that no subtraction goes below zero and the stride is never
    // 0 when divided by. The last element needs only its own bytes, not a full stride. With
    // positions 16 bytes apart in a view of 44, (44 - 12) / 16 is 2, so a count of 3 passes and 4
    // is refused.
    if (stride < elementBytes || start > viewEnd || elementBytes > viewEnd - start
        || (a.count - 1) > (viewEnd - start - elementBytes) / stride)
        return where(Refused::GltfAccessorBeyondView, {std::to_string(a.count), std::to_string(a.bufferView)});
    return Elements{data.data() + start, static_cast<std::size_t>(stride), a.count, a.componentType};
}

std::uint32_t indexAt(const Elements& e, std::size_t i)
{
    // Does not check i, which must be below e.count.
    const unsigned char* p = e.first + i * e.stride;
    switch (e.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
    default:
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16
            | std::uint32_t{p[3]} << 24;
    }
}

float floatAt(const unsigned char* p)
{
    std::uint32_t bits = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16
        | std::uint32_t{p[3]} << 24;
    float f = 0;
    // Copies the bits, as reading the bytes through a float pointer would break the aliasing rules
    // and may be misaligned. The bytes 00 00 80 3F give 0x3F800000, which is 1.0.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// --- Nodes -------------------------------------------------------------------

using Matrix = std::array<double, 16>; // column major, as glTF writes it

constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Matrix times(const Matrix& a, const Matrix& b)
{
    // The product applies b first and then a, so a parent's matrix goes on the left. Row r of
    // column c lies at c * 4 + r, which puts a translation at 12, 13 and 14.
    Matrix m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[static_cast<std::size_t>(k * 4 + r)] * b[static_cast<std::size_t>(c * 4 + k)];
            m[static_cast<std::size_t>(c * 4 + r)] = sum;
        }
    return m;
}

// A node's own transform: its matrix, or translation · rotation · scale.
Matrix localOf(const tinygltf::Node& node)
{
    // A full matrix wins, and the node's separate scale, rotation and translation are then not
    // looked at.
    if (node.matrix.size() == 16) {
        Matrix m{};
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    Matrix m = kIdentity;
    // Steps of 5 run down the diagonal: elements 0, 5 and 10.
    if (node.scale.size() == 3)
        for (int i = 0; i < 3; ++i)
            m[static_cast<std::size_t>(i * 5)] = node.scale[static_cast<std::size_t>(i)];
    if (node.rotation.size() == 4) {
        double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
        const double length = std::sqrt(x * x + y * y + z * z + w * w);
        // The quaternion is brought to length 1, since any other length would distort the shape as
        // well as turn it. One of length 0 cannot be, and leaves the node unturned.
        if (length > 0) {
            x /= length, y /= length, z /= length, w /= length;
            const Matrix r{1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
                           2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
                           2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
                           0,                       0,                       0,                       1};
            // m holds only the scale so far; with r on the left, points are scaled first and
            // turned afterwards.
            m = times(r, m);
        }
    }
    // The translation applies last, so it can be written straight into the last column, which
    // scale and rotation have left at zero.
    if (node.translation.size() == 3)
        for (int i = 0; i < 3; ++i)
            m[static_cast<std::size_t>(12 + i)] = node.translation[static_cast<std::size_t>(i)];
    return m;
}

struct Instance {
    int mesh;
    Matrix transform;
    int node; // -1 for a mesh shown without any node
};

// Every mesh the scene shows, with the transform its node and the node's
// parents give it. A node reached twice (a cycle, or a child of two
// parents) is refused: glTF's nodes form trees.
Result<std::vector<Instance>> instancesOf(const tinygltf::Model& model)
{
    const std::size_t nodes = model.nodes.size();
    std::vector<int> roots;
    // The scene the file names as default, else its first; -1 when it has none.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : (model.scenes.empty() ? -1 : 0);
    if (sceneIndex >= 0) {
        if (static_cast<std::size_t>(sceneIndex) >= model.scenes.size())
            return Refusal(Refused::GltfSceneMissing, {std::to_string(sceneIndex)});
        roots = model.scenes[static_cast<std::size_t>(sceneIndex)].nodes;
    } else {
        // No scene: every node that is no node's child.
        std::vector<bool> child(nodes, false);
        // A child number out of range is passed over here, as it marks no node; the walk below
        // refuses it when it gets there.
        for (const tinygltf::Node& n : model.nodes)
            for (const int c : n.children)
                if (c >= 0 && static_cast<std::size_t>(c) < nodes)
                    child[static_cast<std::size_t>(c)] = true;
        for (std::size_t n = 0; n < nodes; ++n)
            if (!child[n])
                roots.push_back(static_cast<int>(n));
        if (nodes == 0) {
            // Nor any node: each mesh once, as it was written.
            std::vector<Instance> each;
            for (std::size_t m = 0; m < model.meshes.size(); ++m)
                each.push_back({static_cast<int>(m), kIdentity, -1});
            return each;
        }
    }

    std::vector<Instance> instances;
    // One mark for each node, so the walk takes any node at most once and ends even where the
    // nodes form a cycle.
    std::vector<bool> reached(nodes, false);
    std::vector<std::pair<int, Matrix>> stack;
    // Pushed in reverse, as the children are below, so that nodes come off the stack in the file's
    // order. An explicit stack keeps a long chain of nodes from using up the call stack.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.push_back({*it, kIdentity});
    while (!stack.empty()) {
        // Copies the entry, as pop_back destroys the one on the stack.
        const auto [index, parent] = stack.back();
        stack.pop_back();
        if (index < 0 || static_cast<std::size_t>(index) >= nodes)
            return Refusal(Refused::GltfNodeMissing, {std::to_string(index)});
        // If node 0 has child 1 and node 1 has child 0, the second arrival at 0 is refused. A node
        // that a scene lists twice as a root is refused likewise.
        if (reached[static_cast<std::size_t>(index)])
            return Refusal(Refused::GltfNodeReachedTwice, {std::to_string(index)});
        reached[static_cast<std::size_t>(index)] = true;
        const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(index)];
        const Matrix transform = times(parent, localOf(node));
        // The mesh number is checked here, so readGltf and GltfParts can index the meshes by an
        // instance without testing it again.
        if (node.mesh >= 0) {
            if (static_cast<std::size_t>(node.mesh) >= model.meshes.size())
                return Refusal(Refused::GltfMeshMissing, {std::to_string(node.mesh)})
                    .placed(Refused::AtNode, {std::to_string(index)});
            instances.push_back({node.mesh, transform, index});
        }
        for (auto c = node.children.rbegin(); c != node.children.rend(); ++c)
            stack.push_back({*c, transform});
    }
    return instances;
}

// --- Primitives into the mesh ------------------------------------------------

Status addPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                    const Matrix& m, PointWelder& welder, Mesh& mesh)
{
    // tinygltf leaves the mode negative where the file gives none, and glTF's default is
    // triangles.
    const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
    // Points bear neither edges nor faces, so such a primitive is passed over before its accessors
    // are looked at.
    if (mode == TINYGLTF_MODE_POINTS)
        return {};
    if (mode > TINYGLTF_MODE_TRIANGLE_FAN)
        return Refusal(Refused::GltfUnknownMode, {std::to_string(mode)});
    const auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end())
        return Refusal(Refused::GltfNoPosition);
    const Result<Elements> positions = elementsOf(model, position->second, TINYGLTF_TYPE_VEC3);
    if (!positions)
        return positions.refusal();

    // The welded number of each of the primitive's positions, placed.
    std::vector<std::uint32_t> vertex(positions->count);
    for (std::size_t i = 0; i < positions->count; ++i) {
        const unsigned char* p = positions->first + i * positions->stride;
        const double x = floatAt(p), y = floatAt(p + 4), z = floatAt(p + 8);
        // Tested before placing, so that the refusal names the file's own value and not the result
        // of the transform.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return Refusal(Refused::NotAFiniteNumber)
                .placed(Refused::AtAccessorPosition, {std::to_string(position->second), std::to_string(i)});
        // Works in doubles on a point with a fourth coordinate of 1, which adds the translation at
        // 12 to 14. The matrix's bottom row is not used.
        const double px = m[0] * x + m[4] * y + m[8] * z + m[12];
        const double py = m[1] * x + m[5] * y + m[9] * z + m[13];
        const double pz = m[2] * x + m[6] * y + m[10] * z + m[14];
        const Vec3 placed = FromModelAxes(px, py, pz);
        // Finite coordinates can still be carried too far by the nodes' transforms, so the placed
        // point needs a test of its own.
        if (!IsWorldPointUsable(placed))
            return Refusal(Refused::GltfPlacedTooLarge).placed(Refused::AtPosition, {std::to_string(i)});
        vertex[i] = welder.vertexAt(placed);
    }

    // Without indices the corners are the positions in order, so the count is theirs and first
    // stays null.
    Elements indices{nullptr, 0, positions->count, 0};
    if (primitive.indices >= 0) {
        const Result<Elements> read = elementsOf(model, primitive.indices, TINYGLTF_TYPE_SCALAR);
        if (!read)
            return read.refusal();
        indices = *read;
        // All indices are checked before any corner is taken, because corner looks into vertex
        // without a test.
        for (std::size_t i = 0; i < indices.count; ++i)
            if (indexAt(indices, i) >= positions->count)
                return Refusal(Refused::GltfIndexBeyondPositions, {std::to_string(i), std::to_string(indexAt(indices, i)),
                                                                   std::to_string(positions->count)});
    }
    const auto corner = [&](std::size_t i) {
        // A null first means that i is itself the position's number. An empty index accessor has a
        // null first too, but its count of 0 keeps corner from being called.
        return vertex[indices.first ? indexAt(indices, i) : i];
    };
    const std::size_t n = indices.count;
    switch (mode) {
    case TINYGLTF_MODE_LINE:
        for (std::size_t i = 0; i + 1 < n; i += 2)
            mesh.addLine(corner(i), corner(i + 1));
        break;
    case TINYGLTF_MODE_LINE_STRIP:
    case TINYGLTF_MODE_LINE_LOOP:
        for (std::size_t i = 0; i + 1 < n; ++i)
            mesh.addLine(corner(i), corner(i + 1));
        // With two corners the closing line would only repeat the one already added.
        if (mode == TINYGLTF_MODE_LINE_LOOP && n > 2)
            mesh.addLine(corner(n - 1), corner(0));
        break;
    case TINYGLTF_MODE_TRIANGLES:
        // Incomplete triangles are dropped: 7 corners give two faces, and the last corner is left
        // out.
        for (std::size_t i = 0; i + 2 < n; i += 3) {
            const std::uint32_t face[3] = {corner(i), corner(i + 1), corner(i + 2)};
            mesh.addFace(face, 3);
        }
        break;
    case TINYGLTF_MODE_TRIANGLE_STRIP:
        // Every other triangle turns the other way round; its corners are swapped back.
        for (std::size_t i = 0; i + 2 < n; ++i) {
            // For odd i the first two corners change places. Corners 0 to 3 give (0, 1, 2) and
            // then (2, 1, 3), both facing the same way.
            const std::uint32_t face[3] = {corner(i + (i & 1)), corner(i + 1 - (i & 1)), corner(i + 2)};
            mesh.addFace(face, 3);
        }
        break;
    case TINYGLTF_MODE_TRIANGLE_FAN:
        // All triangles share corner 0: four corners give (0, 1, 2) and (0, 2, 3).
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const std::uint32_t face[3] = {corner(0), corner(i), corner(i + 1)};
            mesh.addFace(face, 3);
        }
        break;
    }
    return {};
}

// The parts of a model's surface: one for each node, mesh and material
// that bear faces. A material colours its part by its base colour factor,
// which is linear as the world's colours are; a base colour texture is not
// sampled.
class GltfParts {
public:
    // Keeps a reference, so the model must outlive this object.
    explicit GltfParts(const tinygltf::Model& model) : m_model(model) {}

    std::uint32_t partOf(const Instance& instance, const tinygltf::Primitive& primitive)
    {
        // Primitives with the same three numbers share a part, while a mesh shown by two nodes
        // gets a part for each. A missing node or material is -1, which serves as a key like any
        // other.
        const auto key = std::make_tuple(instance.node, instance.mesh, primitive.material);
        if (const auto known = m_known.find(key); known != m_known.end())
            return known->second;
        WorldPart part;
        if (instance.node >= 0)
            part.object = m_model.nodes[static_cast<std::size_t>(instance.node)].name;
        part.group = m_model.meshes[static_cast<std::size_t>(instance.mesh)].name;
        // A material number that is missing or out of range is no failure; the part just stays
        // without a material name and colour.
        if (primitive.material >= 0 && static_cast<std::size_t>(primitive.material) < m_model.materials.size()) {
            const tinygltf::Material& material = m_model.materials[static_cast<std::size_t>(primitive.material)];
            part.material = material.name;
            const std::vector<double>& factor = material.pbrMetallicRoughness.baseColorFactor;
            if (factor.size() >= 3) {
                const auto channel = [&](std::size_t i) {
                    // The finite test comes first, because clamp passes NaN through. A factor of
                    // 1.5 becomes 1, and one that is not finite becomes 0.
                    return std::isfinite(factor[i]) ? std::clamp(factor[i], 0.0, 1.0) : 0.0;
                };
                part.coloured = true;
                part.red = channel(0);
                part.green = channel(1);
                part.blue = channel(2);
            }
        }
        // Taken before the push, so it is the new part's own place in m_parts. Parts are numbered
        // in the order they are first asked for.
        const auto index = static_cast<std::uint32_t>(m_parts.size());
        m_parts.push_back(std::move(part));
        m_known.emplace(key, index);
        return index;
    }

    // Empties the list but not m_known, so partOf must not be called afterwards: it would give
    // numbers of parts that are gone.
    std::vector<WorldPart> take() { return std::move(m_parts); }

private:
    const tinygltf::Model& m_model;
    std::vector<WorldPart> m_parts;
    std::map<std::tuple<int, int, int>, std::uint32_t> m_known;
};

} // namespace

namespace {

Result<World> readGltf(std::string_view bytes, BufferFiles files, const WorldLimits& limits,
                       const WorldEdges& edges);

} // namespace

Result<World> ReadGltfWorld(std::string_view bytes, const std::string* folder,
                            const WorldLimits& limits, const WorldEdges& edges)
{
    return readGltf(bytes, {folder, limits.maxFileBytes, std::nullopt}, limits, edges);
}

Result<World> ReadGltfWorld(std::string_view bytes, const GivenFiles& given, const WorldLimits& limits,
                            const WorldEdges& edges)
{
    // The folder stays null, as the callbacks ask for given files first and then never look at a
    // folder.
    return readGltf(bytes, {nullptr, limits.maxFileBytes, std::nullopt, &given}, limits, edges);
}

namespace {

Result<World> readGltf(std::string_view bytes, BufferFiles files, const WorldLimits& limits,
                       const WorldEdges& edges)
{
    try {
        // Only the four letters decide. Anything else, shorter input included, goes to the text
        // parser, which refuses what is not JSON.
        const bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
        if (binary)
            if (const Status chunks = checkBinaryChunks(bytes); !chunks)
                return chunks.refusal();
        tinygltf::TinyGLTF loader;
        loader.SetImageLoader(&keepNoImage, nullptr);
        // Hands over the address of this call's own copy of files, which lives as long as the
        // loader does.
        loader.SetFsCallbacks({&bufferExists, &expandBufferPath, &readBuffer, &writeNothing, &files});
        tinygltf::Model model;
        std::string error;
        std::string warning;
        const bool read = binary
            ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                          reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<unsigned int>(bytes.size()), "")
            : loader.LoadASCIIFromString(&model, &error, &warning, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()), "");
        if (!read) {
            // The callbacks' reason is the exact one; tinygltf would say only that a buffer could
            // not be loaded.
            if (files.refusal)
                return files.refusal->placed(Refused::GltfCannotBeRead);
            // Only the first line of the error goes into the message; text without a line break is
            // taken whole.
            const std::string line = error.substr(0, error.find('\n'));
            return line.empty() ? Refusal(Refused::GltfNotGltf) : Refusal(Refused::GltfCannotBeReadBecause, {line});
        }

        // A glTF 1.0 file may still parse, its meshes in another layout,
        // and would read as a model with nothing in it.
        if (model.asset.version.empty() || model.asset.version[0] != '2')
            return Refusal(Refused::GltfVersionNotTwo, {model.asset.version});

        Result<std::vector<Instance>> instances = instancesOf(model);
        if (!instances)
            return instances.refusal();
        // The positions and corners every instance will add, before any is
        // added: a mesh shown by many nodes is read as many times.
        std::uint64_t positions = 0;
        // Accessors that are missing count for nothing here, as addPrimitive refuses them later
        // with their place.
        for (const Instance& instance : *instances)
            for (const tinygltf::Primitive& p : model.meshes[static_cast<std::size_t>(instance.mesh)].primitives) {
                const auto position = p.attributes.find("POSITION");
                if (position != p.attributes.end() && position->second >= 0
                    && static_cast<std::size_t>(position->second) < model.accessors.size())
                    positions += model.accessors[static_cast<std::size_t>(position->second)].count;
                if (p.indices >= 0 && static_cast<std::size_t>(p.indices) < model.accessors.size())
                    positions += model.accessors[static_cast<std::size_t>(p.indices)].count;
            }
        // Three counted entries are allowed for each segment, multiplied in 64 bits so the bound
        // cannot wrap. With a maxSegments of 1000, a mesh of 900 positions and 900 indices shown
        // by two nodes counts 3600, over the bound of 3000, and is refused.
        if (positions > 3 * std::uint64_t{limits.maxSegments})
            return Refusal(Refused::GltfTooManyPositions,
                           {std::to_string(positions), std::to_string(limits.maxSegments)});

        Mesh mesh;
        // One welder serves all instances, so points of different nodes and primitives that are
        // welded share a vertex, and their common edges can be found.
        PointWelder welder(mesh, 1024);
        GltfParts parts(model);
        for (const Instance& instance : *instances) {
            const tinygltf::Mesh& m = model.meshes[static_cast<std::size_t>(instance.mesh)];
            for (std::size_t p = 0; p < m.primitives.size(); ++p) {
                // Remembered so that the faces this primitive adds can be told from those before
                // it.
                const std::size_t facesBefore = mesh.faceCount();
                if (const Status added = addPrimitive(model, m.primitives[p], instance.transform, welder, mesh);
                    !added)
                    return added.refusal().placed(Refused::AtMeshPrimitive,
                                                  {std::to_string(instance.mesh), std::to_string(p)});
                // resize fills only the new entries and leaves the earlier ones as they are: when
                // a primitive takes the mesh from 10 faces to 14, entries 10 to 13 get its part. A
                // primitive that adds no face asks for no part, so none is made for lines alone.
                if (limits.keepFaces && mesh.faceCount() > facesBefore)
                    mesh.faceParts.resize(mesh.faceCount(), parts.partOf(instance, m.primitives[p]));
            }
        }
        return MeshWorld(mesh, edges, limits, parts.take());
    } catch (const std::bad_alloc&) {
        // The sizes allocated come from the file, so running out of memory is answered like any
        // other refusal and what was built so far is released.
        return Refusal(Refused::OutOfMemory);
    }
}

} // namespace
