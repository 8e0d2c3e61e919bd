#include "world/edgeset.h"
#include "world/objcheck.h"
#include "world/textview.h"
#include "world/worldformats.h"

// This file alone holds tinyobjloader's implementation, in double precision
// so that no coordinate is rounded to a float on the way.
#define TINYOBJLOADER_IMPLEMENTATION
#define TINYOBJLOADER_USE_DOUBLE
#include <tiny_obj_loader.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace {

// What tinyobjloader's streaming reader hands over: the vertices as they
// come and the edges of every face, nothing else kept.
struct ObjModel {
    std::vector<double> coordinates; // x y z of each vertex
    std::vector<std::uint64_t> edges;
    bool indexOutOfRange = false;

    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(coordinates.size() / 3); }

    static void vertex(void* model, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z,
                       tinyobj::real_t)
    {
        auto& m = *static_cast<ObjModel*>(model);
        m.coordinates.push_back(x);
        m.coordinates.push_back(y);
        m.coordinates.push_back(z);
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
        for (int i = 0; i < count; ++i) {
            std::uint32_t v = 0;
            if (!m.resolve(corners[i].vertex_index, v)) {
                m.indexOutOfRange = true;
                return;
            }
            if (i == 0)
                first = v;
            else
                m.addEdge(previous, v);
            previous = v;
        }
        // A face of two corners is one edge, not that edge twice.
        if (count > 2)
            m.addEdge(previous, first);
    }
};

// OBJ is y up and looks along -z; the picture is y down and the traveller
// looks along +z. Half a turn about the x axis maps one onto the other, so
// the model is neither mirrored nor seen from behind.
Vec3 turned(const double* p) { return {p[0], -p[1], -p[2]}; }

} // namespace

Result<std::vector<WorldSegment>> ReadObjWorld(std::string_view text, const WorldLimits& limits)
{
    try {
        Result<ObjCheck> checked = CheckObjText(text);
        if (!checked)
            return Refusal(checked.reason());
        ObjCheck& check = *checked;

        ObjModel model;
        model.coordinates.reserve(check.vertices * 3);
        model.edges.reserve(check.faceEdges + check.lineEdges.size());
        tinyobj::callback_t callbacks;
        callbacks.vertex_cb = &ObjModel::vertex;
        callbacks.index_cb = &ObjModel::face;
        TextViewStream in(WithoutByteOrderMark(text));
        std::string warnings;
        std::string errors;
        const bool read = tinyobj::LoadObjWithCallback(in, callbacks, &model, nullptr, &warnings, &errors);
        if (!read || model.indexOutOfRange || model.vertexCount() != check.vertices)
            return Refusal("the model cannot be read" + (errors.empty() ? std::string() : ": " + errors));

        model.edges.insert(model.edges.end(), check.lineEdges.begin(), check.lineEdges.end());
        check.lineEdges = {};
        KeepEachEdgeOnce(model.edges);
        if (model.edges.size() > limits.maxSegments)
            return Refusal("the model has " + std::to_string(model.edges.size())
                           + " segments, more than " + std::to_string(limits.maxSegments));

        std::vector<WorldSegment> segments;
        segments.reserve(model.edges.size());
        const std::uint32_t vertices = model.vertexCount();
        for (const std::uint64_t edge : model.edges) {
            const std::uint32_t a = EdgeFirst(edge);
            const std::uint32_t b = EdgeSecond(edge);
            if (a >= vertices || b >= vertices)
                return Refusal("the model cannot be read: a vertex index out of range");
            const WorldSegment s{turned(&model.coordinates[3 * std::size_t{a}]),
                                 turned(&model.coordinates[3 * std::size_t{b}])};
            if (!IsWorldPointUsable(s.a) || !IsWorldPointUsable(s.b))
                return Refusal("vertex " + std::to_string((IsWorldPointUsable(s.a) ? b : a) + 1)
                               + ": coordinates too large");
            segments.push_back(s);
        }
        return segments;
    } catch (const std::bad_alloc&) {
        return Refusal("out of memory");
    }
}
