#include "io/paths.h"
#include "world/edgeset.h"
#include "world/meshedges.h"
#include "world/mtlmaterials.h"
#include "world/objcheck.h"
#include "world/textview.h"
#include "world/worldformats.h"

// This file alone holds tinyobjloader's implementation, in double precision
// so that no coordinate is rounded to a float on the way.
#define TINYOBJLOADER_IMPLEMENTATION
#define TINYOBJLOADER_USE_DOUBLE
#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What tinyobjloader's streaming reader hands over: the vertices as they
// come and the edges of every face, nothing else kept.
struct ObjModel {
    std::vector<double> coordinates; // x y z of each vertex
    std::vector<std::uint64_t> edges;
    // Each face cut into a fan of triangles from its first corner: three
    // vertices and the part a triangle.
    std::vector<std::uint32_t> triangles;
    std::vector<std::uint32_t> triangleParts;
    std::vector<WorldPart> parts{WorldPart{}};
    std::vector<tinyobj::material_t> materials;
    std::uint32_t part = 0;
    bool keepFaces = true;
    bool indexOutOfRange = false;
    // With creases only, the points and the faces whole, for MeshSegments.
    Mesh* creaseMesh = nullptr;
    std::vector<std::uint32_t> polygon;

    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(coordinates.size() / 3); }

    static void vertex(void* model, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z,
                       tinyobj::real_t)
    {
        auto& m = *static_cast<ObjModel*>(model);
        m.coordinates.push_back(x);
        m.coordinates.push_back(y);
        m.coordinates.push_back(z);
        if (m.creaseMesh)
            m.creaseMesh->points.push_back(FromModelAxes(x, y, z));
    }

    // Indices count from 1, negative ones back from the last vertex read.
    bool resolve(int index, std::uint32_t& vertex) const
    {
        const long long k = index > 0 ? index - 1LL : vertexCount() + static_cast<long long>(index);
        if (k < 0 || index == 0)
            return false;
        vertex = static_cast<std::uint32_t>(k);
        return true;
    }

    void addEdge(std::uint32_t a, std::uint32_t b)
    {
        if (a != b)
            edges.push_back(EdgeKey(a, b));
    }

    static void face(void* model, tinyobj::index_t* corners, int count)
    {
        auto& m = *static_cast<ObjModel*>(model);
        std::uint32_t first = 0;
        std::uint32_t previous = 0;
        m.polygon.clear();
        for (int i = 0; i < count; ++i) {
            std::uint32_t v = 0;
            if (!m.resolve(corners[i].vertex_index, v)) {
                m.indexOutOfRange = true;
                return;
            }
            m.polygon.push_back(v);
            if (i == 0)
                first = v;
            else
                m.addEdge(previous, v);
            if (i >= 2 && m.keepFaces) {
                if (m.nameChanged)
                    m.takeName();
                m.triangles.insert(m.triangles.end(), {first, previous, v});
                m.triangleParts.push_back(m.part);
            }
            previous = v;
        }
        // A face of two corners is one edge, not that edge twice.
        if (count > 2)
            m.addEdge(previous, first);
        if (m.creaseMesh)
            m.creaseMesh->addFace(m.polygon.data(), m.polygon.size());
    }

    static void materialLibrary(void* model, const tinyobj::material_t* materials, int count)
    {
        auto& m = *static_cast<ObjModel*>(model);
        m.materials.assign(materials, materials + count);
    }

    // Faces belong to the part of the object (o), group (g) and material
    // (usemtl) named last before them, coloured by the material's Kd when a
    // material library gave one. The part is found when a face needs it.
    WorldPart named; // the names and colour the next face's part has
    bool nameChanged = false;

    static void useMaterial(void* model, const char* name, int material)
    {
        auto& m = *static_cast<ObjModel*>(model);
        m.named.material = name;
        m.named.coloured = false;
        m.named.red = m.named.green = m.named.blue = 0.0;
        if (material >= 0 && static_cast<std::size_t>(material) < m.materials.size()
            && std::isfinite(m.materials[static_cast<std::size_t>(material)].diffuse[0])) {
            const tinyobj::real_t* kd = m.materials[static_cast<std::size_t>(material)].diffuse;
            m.named.coloured = true;
            m.named.red = std::clamp(static_cast<double>(kd[0]), 0.0, 1.0);
            m.named.green = std::clamp(static_cast<double>(kd[1]), 0.0, 1.0);
            m.named.blue = std::clamp(static_cast<double>(kd[2]), 0.0, 1.0);
        }
        m.nameChanged = true;
    }

    static void group(void* model, const char** names, int count)
    {
        auto& m = *static_cast<ObjModel*>(model);
        m.named.group.clear();
        for (int i = 0; i < count; ++i)
            m.named.group += (i > 0 ? " " : "") + std::string(names[i]);
        m.nameChanged = true;
    }

    // A new object starts outside any group of the last one.
    static void object(void* model, const char* name)
    {
        auto& m = *static_cast<ObjModel*>(model);
        m.named.object = name;
        m.named.group.clear();
        m.nameChanged = true;
    }

    std::map<std::tuple<std::string, std::string, std::string>, std::uint32_t> partNumbers{
        {{"", "", ""}, 0}};

    void takeName()
    {
        nameChanged = false;
        const auto [known, added] = partNumbers.try_emplace(
            std::make_tuple(named.object, named.group, named.material),
            static_cast<std::uint32_t>(parts.size()));
        if (added)
            parts.push_back(named);
        part = known->second;
    }
};

// Material libraries are read from the model's folder, by the program's own
// path rules, so that a name that is not UTF-8 is found as it is.
class FolderMaterials : public tinyobj::MaterialReader {
public:
    explicit FolderMaterials(std::string folder) : m_folder(std::move(folder)) {}
    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* names, std::string* warnings,
                    std::string* errors) override
    {
        (void)warnings;
        (void)errors;
        // A library that cannot be read leaves its materials grey, as one
        // that is missing does. It is read by the core's own reader rather
        // than tinyobjloader's, whose numbers overflow unchecked.
        if (!IsMaterialLibraryNameBeside(name))
            return false;
        std::ifstream in;
        if (!OpenOrdinaryFile(PathFromUtf8(m_folder + "/" + name), in))
            return false;
        std::string text(kMaxLibraryBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        if (in.bad() || static_cast<std::size_t>(in.gcount()) > kMaxLibraryBytes)
            return false;
        text.resize(static_cast<std::size_t>(in.gcount()));
        for (const MtlMaterial& m : ReadMtlMaterials(text)) {
            tinyobj::material_t material{}; // every number zero, its texture options too
            material.name = m.name;
            if (m.hasDiffuse)
                for (int k = 0; k < 3; ++k)
                    material.diffuse[k] = static_cast<tinyobj::real_t>(m.diffuse[k]);
            else // no colour of its own: marked for the part to stay grey
                for (tinyobj::real_t& channel : material.diffuse)
                    channel = std::numeric_limits<tinyobj::real_t>::quiet_NaN();
            names->emplace(m.name, static_cast<int>(materials->size()));
            materials->push_back(std::move(material));
        }
        return true;
    }

private:
    // A material library is a few kilobytes; beyond this it is not one.
    static constexpr std::size_t kMaxLibraryBytes = std::size_t{16} << 20;
    std::string m_folder;
};

// OBJ is y up and looks along -z; the picture is y down and the traveller
// looks along +z. Half a turn about the x axis maps one onto the other, so
// the model is neither mirrored nor seen from behind.
Vec3 turned(const double* p) { return {p[0], -p[1], -p[2]}; }

} // namespace

Result<World> ReadObjWorld(std::string_view text, const WorldLimits& limits,
                           const std::string& materialFolder, const WorldEdges& edges)
{
    try {
        Result<ObjCheck> checked = CheckObjText(text);
        if (!checked)
            return checked.refusal();
        ObjCheck& check = *checked;

        ObjModel model;
        model.keepFaces = limits.keepFaces;
        Mesh creaseMesh;
        if (edges.creasesOnly)
            model.creaseMesh = &creaseMesh;
        model.coordinates.reserve(check.vertices * 3);
        model.edges.reserve(check.faceEdges + check.lineEdges.size());
        tinyobj::callback_t callbacks;
        callbacks.vertex_cb = &ObjModel::vertex;
        callbacks.index_cb = &ObjModel::face;
        callbacks.mtllib_cb = &ObjModel::materialLibrary;
        callbacks.usemtl_cb = &ObjModel::useMaterial;
        callbacks.group_cb = &ObjModel::group;
        callbacks.object_cb = &ObjModel::object;
        TextViewStream in(check.isRewritten ? std::string_view(check.rewritten) : WithoutByteOrderMark(text));
        std::string warnings;
        std::string errors;
        // A material library that cannot be read leaves its parts grey.
        FolderMaterials materialFiles(materialFolder);
        const bool read = tinyobj::LoadObjWithCallback(
            in, callbacks, &model, materialFolder.empty() ? nullptr : &materialFiles, &warnings,
            &errors);
        if (!read || model.indexOutOfRange || model.vertexCount() != check.vertices)
            return errors.empty() ? Refusal(Refused::ModelCannotBeRead)
                                  : Refusal(Refused::ModelCannotBeReadBecause, {errors});

        check.rewritten = {};

        // The model's triangles become the world's faces, each with the part
        // it belongs to, in the picture's axes, whichever edges are drawn.
        const auto checkFaces = [&]() -> Status {
            if (model.triangleParts.size() > limits.maxSegments)
                return Refusal(Refused::ModelTooManyTriangles, {std::to_string(model.triangleParts.size()),
                                                                std::to_string(limits.maxSegments)});
            const std::uint32_t count = model.vertexCount();
            for (std::size_t k = 0; k < model.triangleParts.size(); ++k) {
                const std::uint32_t* v = &model.triangles[3 * k];
                if (v[0] >= count || v[1] >= count || v[2] >= count)
                    return Refusal(Refused::ModelVertexIndexOutOfRange);
            }
            return {};
        };
        const auto takeFaces = [&](World& world) {
            world.faces.reserve(model.triangleParts.size());
            for (std::size_t k = 0; k < model.triangleParts.size(); ++k) {
                const std::uint32_t* v = &model.triangles[3 * k];
                world.faces.push_back({turned(&model.coordinates[3 * std::size_t{v[0]}]),
                                       turned(&model.coordinates[3 * std::size_t{v[1]}]),
                                       turned(&model.coordinates[3 * std::size_t{v[2]}]),
                                       model.triangleParts[k]});
            }
            world.parts = std::move(model.parts);
        };

        if (edges.creasesOnly) {
            // Only the creases become segments: the edges are the mesh's.
            const std::uint32_t count = model.vertexCount();
            const auto outOfRange = [count](std::uint32_t v) { return v >= count; };
            if (std::any_of(creaseMesh.corners.begin(), creaseMesh.corners.end(), outOfRange)
                || std::any_of(check.lineEdges.begin(), check.lineEdges.end(), [&](std::uint64_t line) {
                       return outOfRange(EdgeFirst(line)) || outOfRange(EdgeSecond(line));
                   }))
                return Refusal(Refused::ModelVertexIndexOutOfRange);
            creaseMesh.lines = check.lineEdges;
            Result<std::vector<WorldSegment>> creases = MeshSegments(creaseMesh, edges, limits);
            if (!creases)
                return creases.refusal();
            creaseMesh = {};
            model.edges.clear();
            check.lineEdges = {};
            // The faces are kept as for every edge; the segments are the creases.
            World world;
            world.segments = std::move(creases).value();
            if (const Status faces = checkFaces(); !faces)
                return faces.refusal();
            takeFaces(world);
            return world;
        }

        model.edges.insert(model.edges.end(), check.lineEdges.begin(), check.lineEdges.end());
        check.lineEdges = {};
        KeepEachEdgeOnce(model.edges);
        if (model.edges.empty())
            return Refusal(check.points > 0 ? Refused::NothingToDrawOnlyPoints : Refused::NothingToDrawNoLinesOrFaces);
        if (model.edges.size() > limits.maxSegments)
            return Refusal(Refused::ModelTooManySegments,
                           {std::to_string(model.edges.size()), std::to_string(limits.maxSegments)});

        if (const Status faces = checkFaces(); !faces)
            return faces.refusal();

        World world;
        std::vector<WorldSegment>& segments = world.segments;
        segments.reserve(model.edges.size());
        const std::uint32_t vertices = model.vertexCount();
        for (const std::uint64_t edge : model.edges) {
            const std::uint32_t a = EdgeFirst(edge);
            const std::uint32_t b = EdgeSecond(edge);
            if (a >= vertices || b >= vertices)
                return Refusal(Refused::ModelVertexIndexOutOfRange);
            const WorldSegment s{turned(&model.coordinates[3 * std::size_t{a}]),
                                 turned(&model.coordinates[3 * std::size_t{b}])};
            if (!IsWorldPointUsable(s.a) || !IsWorldPointUsable(s.b))
                return Refusal(Refused::CoordinatesTooLarge)
                    .placed(Refused::AtVertex, {std::to_string((IsWorldPointUsable(s.a) ? b : a) + 1)});
            segments.push_back(s);
        }
        takeFaces(world);
        return world;
    } catch (const std::bad_alloc&) {
        return Refusal(Refused::OutOfMemory);
    }
}
