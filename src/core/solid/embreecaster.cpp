/*
 * Answers ray queries against a fixed set of triangles through Embree 3, behind the RayCaster
 * interface. The constructor copies the faces into an Embree scene and commits it; from then on
 * the const queries only read that scene. Single queries and batches set up their rays by the same
 * rules, and a batch runs as packets of sixteen. What Embree leaves in the ray is turned back into
 * the caller's terms: a distance along the direction and the face's index in the vector given at
 * construction.
 */
#include "solid/raycaster.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Embree casts in single precision: the world's coordinates are rounded to
// floats once, when the scene is built.

namespace {

class EmbreeCaster final : public RayCaster {
public:
    explicit EmbreeCaster(const std::vector<WorldFace>& faces)
    {
        // Embree may start worker threads to build a scene; this keeps the work on one thread.
        m_device = rtcNewDevice("threads=1");
        if (!m_device)
            throw std::runtime_error("Embree: no device");
        m_scene = rtcNewScene(m_device);
        // Robust traversal avoids shortcuts that cost precision, so that a ray at an edge shared
        // by two faces does not slip between them.
        rtcSetSceneFlags(m_scene, RTC_SCENE_FLAG_ROBUST);
        rtcSetSceneBuildQuality(m_scene, RTC_BUILD_QUALITY_HIGH);
        RTCGeometry geometry = rtcNewGeometry(m_device, RTC_GEOMETRY_TYPE_TRIANGLE);
        const std::size_t n = faces.size();
        auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * n));
        auto* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), n));

        // Faces share no corners: face 2 takes vertices 6, 7 and 8, its floats starting at 18. One
        // triangle per face, in order, makes Embree's primID the face's own index.
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3* corners[3] = {&faces[i].a, &faces[i].b, &faces[i].c};
            for (int k = 0; k < 3; ++k) {
                float* v = vertices + 9 * i + 3 * k;
                v[0] = static_cast<float>(corners[k]->x);
                v[1] = static_cast<float>(corners[k]->y);
                v[2] = static_cast<float>(corners[k]->z);
                indices[3 * i + k] = static_cast<unsigned>(3 * i + k);
            }
        }
        // The geometry is committed before the scene that is built from it. Attaching gives the
        // scene its own reference, so the local one can be released at once.
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(m_scene, geometry);
        rtcReleaseGeometry(geometry);
        rtcCommitScene(m_scene);

    }
    ~EmbreeCaster() override
    {
        rtcReleaseScene(m_scene);
        rtcReleaseDevice(m_device);
    }
    // The handles are released in the destructor, so a copy would release them twice.
    EmbreeCaster(const EmbreeCaster&) = delete;
    EmbreeCaster& operator=(const EmbreeCaster&) = delete;

    RayHit firstHit(const Vec3& origin, const Vec3& direction, double far) const override
    {
        RTCRayHit rh;
        fill(rh.ray, origin, direction, far);
        // Embree writes the hit only when there is one: an ID still invalid after the cast means a
        // miss.
        rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rh.hit.primID = RTC_INVALID_GEOMETRY_ID;
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        rtcIntersect1(m_scene, &context, &rh);
        if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID)
            return {};
        // On a hit Embree shortens tfar to the distance met, in multiples of the direction's
        // length.
        return {static_cast<double>(rh.ray.tfar), rh.hit.primID};
    }

    bool anyHit(const Vec3& origin, const Vec3& direction, double far) const override
    {
        RTCRay ray;
        fill(ray, origin, direction, far);
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        rtcOccluded1(m_scene, &context, &ray);
        // An occluded ray has its tfar set to minus infinity; otherwise tfar keeps the value it
        // was given.
        return ray.tfar < 0.0f;
    }

    // Sixteen rays at a time, as Embree's widest packet takes them.
    void firstHits(const Ray* rays, RayHit* hits, std::size_t count) const override
    {
        for (std::size_t first = 0; first < count; first += 16) {
            const std::size_t n = std::min<std::size_t>(16, count - first);
            // The sixteen-wide calls require 64-byte alignment of both the mask and the packet.
            alignas(64) int valid[16];
            alignas(64) RTCRayHit16 packet;
            for (std::size_t i = 0; i < 16; ++i) {
                valid[i] = i < n ? -1 : 0;
                // Lanes past the end repeat the last ray, so nothing is read beyond the array.
                // With 20 rays the second packet has n = 4, and lanes 4 to 15 copy ray 19,
                // switched off by a mask of 0.
                const Ray& r = rays[first + std::min(i, n - 1)];
                fill16(packet.ray, i, r);
                packet.hit.geomID[i] = RTC_INVALID_GEOMETRY_ID;
                packet.hit.primID[i] = RTC_INVALID_GEOMETRY_ID;
            }
            RTCIntersectContext context;
            rtcInitIntersectContext(&context);
            // A hint that neighbouring rays run alike; it affects speed, not which hits count.
            context.flags = RTC_INTERSECT_CONTEXT_FLAG_COHERENT;
            rtcIntersect16(valid, m_scene, &context, &packet);
            for (std::size_t i = 0; i < n; ++i)
                hits[first + i] = packet.hit.geomID[i] == RTC_INVALID_GEOMETRY_ID
                    ? RayHit{}
                    : RayHit{static_cast<double>(packet.ray.tfar[i]), packet.hit.primID[i]};
        }
    }

    void anyHits(const Ray* rays, bool* blocked, std::size_t count) const override
    {
        for (std::size_t first = 0; first < count; first += 16) {
            const std::size_t n = std::min<std::size_t>(16, count - first);
            alignas(64) int valid[16];
            alignas(64) RTCRay16 packet;
            for (std::size_t i = 0; i < 16; ++i) {
                valid[i] = i < n ? -1 : 0;
                fill16(packet, i, rays[first + std::min(i, n - 1)]);
            }
            RTCIntersectContext context;
            rtcInitIntersectContext(&context);
            context.flags = RTC_INTERSECT_CONTEXT_FLAG_COHERENT;
            rtcOccluded16(valid, m_scene, &context, &packet);
            // Only the n real lanes are written back, so the output needs room for just count
            // answers.
            for (std::size_t i = 0; i < n; ++i)
                blocked[first + i] = packet.tfar[i] < 0.0f;
        }
    }

    // Coarser than the double-precision hierarchy's 1e-12, because coordinates and distances pass
    // through floats.
    double relativePrecision() const override { return 1e-6; }
    std::string_view name() const override { return "Embree"; }

private:
    static void fill(RTCRay& ray, const Vec3& origin, const Vec3& direction, double far)
    {
        ray.org_x = static_cast<float>(origin.x);
        ray.org_y = static_cast<float>(origin.y);
        ray.org_z = static_cast<float>(origin.z);
        ray.dir_x = static_cast<float>(direction.x);
        ray.dir_y = static_cast<float>(direction.y);
        ray.dir_z = static_cast<float>(direction.z);
        ray.tnear = 0.0f;
        // An infinite far, or a NaN, leaves the ray without a limit.
        ray.tfar = std::isfinite(far) ? static_cast<float>(far) : INFINITY;
        ray.time = 0.0f;
        ray.mask = 0xFFFFFFFFu;
        ray.id = 0;
        ray.flags = 0;
    }

    // Does for lane i what fill does for a single ray: a packet keeps sixteen values of each field
    // side by side. The two must stay in step, or batches and single casts would disagree.
    static void fill16(RTCRay16& ray, std::size_t i, const Ray& r)
    {
        ray.org_x[i] = static_cast<float>(r.origin.x);
        ray.org_y[i] = static_cast<float>(r.origin.y);
        ray.org_z[i] = static_cast<float>(r.origin.z);
        ray.dir_x[i] = static_cast<float>(r.direction.x);
        ray.dir_y[i] = static_cast<float>(r.direction.y);
        ray.dir_z[i] = static_cast<float>(r.direction.z);
        ray.tnear[i] = 0.0f;
        ray.tfar[i] = std::isfinite(r.far) ? static_cast<float>(r.far) : INFINITY;
        ray.time[i] = 0.0f;
        ray.mask[i] = 0xFFFFFFFFu;
        ray.id[i] = 0;
        ray.flags[i] = 0;
    }

    RTCDevice m_device = nullptr;
    RTCScene m_scene = nullptr;

};

} // namespace

bool HaveEmbree() { return true; }

// The faces are copied, so they need not outlive the call. Throws std::runtime_error when Embree
// gives no device, even though HaveEmbree returns true.
std::unique_ptr<RayCaster> MakeEmbreeCaster(const std::vector<WorldFace>& faces)
{
    return std::make_unique<EmbreeCaster>(faces);
}
