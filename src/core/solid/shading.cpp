/*
 * Shades a picture by casting rays from the eye through its pixels and weighing the light at each
 * hit by the angle between ray and face. ShadeSolid first brings the tables kept in the picture up
 * to date (light by direction, face normals, sample directions), then walks the asked rows in
 * runs, casting each run as one batch and averaging a pixel's samples in linear light before
 * encoding them. FaceSeenAt goes through the same RayThrough as the picture's samples, so both
 * follow one geometry. The tables are written without a lock, so calls sharing a picture must not
 * overlap while any table is out of date.
 */
#include "solid/shading.h"

#include "light/blackbody.h"
#include "light/doppler.h"
#include "render/camera.h"
#include "render/projection.h"
#include "shared/sharedstate.h"
#include "solid/raycaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

// The light of a pixel by the scene-frame cos θ its ray comes from: the
// core's LightColour at that direction's Doppler factor, in linear light,
// for steps of cos θ fine enough that no band shows.
constexpr int kLightSteps = 4096;

void FillLight(std::vector<LinearRgb>& table, const LightOptions& options, const SimulationSettings& settings,
               bool bent)
{
    table.resize(kLightSteps);
    for (int k = 0; k < kLightSteps; ++k) {
        // Each entry is worked out at the middle of its step: entry 0 at -1 + 1/4096, entry 4095
        // at 1 - 1/4096. LightAt can then truncate and be at most half a step off.
        const double cosTheta = -1.0 + (k + 0.5) * (2.0 / kLightSteps);
        const double doppler = bent ? DopplerFactor(cosTheta, settings) : 1.0;
        const Rgb c = LightColour(options, doppler);
        // Decoded from sRGB here because ShadeSolid multiplies and sums these values, which is
        // only right in linear light.
        table[k] = {SrgbDecode(c.r / 255.0), SrgbDecode(c.g / 255.0), SrgbDecode(c.b / 255.0)};
    }
}

const LinearRgb& LightAt(const std::vector<LinearRgb>& table, double cosTheta)
{
    const double u = (cosTheta + 1.0) * (kLightSteps / 2.0);
    // A cos θ of 1 gives u = 4096, one past the end, hence the min; rounding that leaves it just
    // below -1 gives a negative u, which takes entry 0.
    const int k = u > 0.0 ? std::min(static_cast<int>(u), kLightSteps - 1) : 0;
    return table[k];
}

// Linear light to the sRGB byte through the core's transfer function, from
// a table fine enough that no byte is missed: the steepest part of the curve
// (12.92 at the dark end) spans a byte in 1 / (255 · 12.92) of linear light.
class Encoder {
public:
    // With 65536 steps, even the narrowest byte at the dark end, about 0.0003 of linear light,
    // spans about 20 entries.
    static constexpr int kSteps = 1 << 16;
    Encoder()
    {
        for (int k = 0; k <= kSteps; ++k)
            m_byte[k] = static_cast<std::uint8_t>(
                std::lround(255.0 * SrgbEncode(static_cast<double>(k) / kSteps)));
    }
    std::uint8_t operator()(double linear) const
    {
        const double u = std::clamp(linear, 0.0, 1.0) * kSteps;
        // Adding a half rounds to the nearest entry. Full light lands on index 65536 itself, which
        // is why the table holds kSteps + 1 bytes.
        return m_byte[static_cast<int>(u + 0.5)];
    }

private:
    std::array<std::uint8_t, kSteps + 1> m_byte{};
};

const Encoder& encoder()
{
    // Filled on the first call and shared afterwards; the language makes this initialisation
    // happen once even when threads race to it.
    static const Encoder e;
    return e;
}

} // namespace

void SamplePoint(int k, int n, int x, int y, double& px, double& py)
{
    // The golden ratio's steps across, even steps down: no two samples share
    // a row or a column of the pixel.
    constexpr double kGolden = 0.6180339887498949;
    // u, which moves the sample across, is the middle of the k-th of n equal columns; v, which
    // moves it down, keeps only its fraction. For n = 4, k = 1, u is 0.375 and v is 1.118, so the
    // sample lies at x - 0.125, y - 0.382. A single sample falls on the pixel's centre.
    const double u = (k + 0.5) / n;
    const double v = 0.5 + k * kGolden;
    px = x - 0.5 + u;
    py = y - 0.5 + (v - std::floor(v));
}

Ray RayThrough(const Camera& camera, const SimulationSettings& settings, const Vec3& eye, bool bent,
               double x, double y)
{
    // The aberration turned back: a traveller moving at -Beta along the seen
    // direction's frame sees it along the direction the light came from.
    SimulationSettings back = settings;
    // Only this local copy has its speed reversed; the caller's settings stay as they were.
    back.Beta = -settings.Beta;
    const Vec3 seen = camera.directionAt(x, y);
    Vec3 d = bent ? SeenAlongOf(seen, 1.0, kFlightDirection, back) : seen;
    // Callers of the ray rely on unit length: the casters measure distance along it, and
    // ShadeSolid reads cosines straight from its components.
    d = (1.0 / norm(d)) * d;
    return {eye, d};
}

void PixelRays(const Camera& camera, const SimulationSettings& settings, const Vec3& eye,
               bool bent, int samples, int x, int y, Ray* rays)
{
    for (int k = 0; k < samples; ++k) {
        double px = 0.0;
        double py = 0.0;
        SamplePoint(k, samples, x, y, px, py);
        rays[k] = RayThrough(camera, settings, eye, bent, px, py);
    }
}

SeenFace FirstFaceOn(const World& world, const RayCaster& caster, const Ray& ray)
{
    const RayHit hit = caster.firstHit(ray.origin, ray.direction, ray.far);
    SeenFace seen;
    // A miss and an index outside this world's faces both come back as the default SeenFace, whose
    // hit() is false.
    if (!hit.hit() || hit.face >= world.faces.size())
        return seen;
    seen.face = hit.face;
    seen.distance = hit.distance;
    const std::uint32_t part = world.faces[hit.face].part;
    // The pointer reaches into world.parts, so it holds only as long as that vector is neither
    // moved nor resized.
    seen.part = part < world.parts.size() ? &world.parts[part] : nullptr;
    return seen;
}

SeenFace FaceSeenAt(const World& world, const RayCaster& caster, const Vec3& eye,
                    const SimulationSettings& settings, const Camera& camera, bool bent, double x,
                    double y)
{
    return FirstFaceOn(world, caster, RayThrough(camera, settings, eye, bent, x, y));
}

void ShadeSolid(const World& world, const RayCaster& caster, const Vec3& eye,
                const SimulationSettings& settings, const Camera& camera, const SolidLook& look,
                ShadedPicture& picture, int rowFrom, int rowTo)
{
    const int width = static_cast<int>(std::lround(camera.width()));
    const int height = static_cast<int>(std::lround(camera.height()));
    // Only a change of size blanks the picture. Otherwise rows outside the asked range keep their
    // earlier colours, so a picture can be shaded a band at a time.
    if (picture.width != width || picture.height != height) {
        picture.width = width;
        picture.height = height;
        picture.pixels.assign(static_cast<std::size_t>(width) * height, Rgb{});
    }
    const int samples = std::clamp(look.samples, 1, kMaxSamples);
    const int block = std::clamp(look.block, 1, kMaxBlock);
    // The blocks across and down, and the pixel of each that casts.
    const int across = (width + block - 1) / block;
    const int down = (height + block - 1) / block;
    // The middle of a cut-off last block may lie outside the picture, so it is pulled back to the
    // edge: at width 100 and block 16 there are 7 blocks, and the last would cast at 6 · 16 + 8 =
    // 104 but casts at 99.
    const auto castingX = [&](int cx) { return std::min(cx * block + block / 2, width - 1); };
    const auto castingY = [&](int cy) { return std::min(cy * block + block / 2, height - 1); };
    const Encoder& encoded = encoder();
    // The light by direction while the light and the speed stay; each face's
    // normal while the faces do, not once a ray.
    const ShadedPicture::LightKey lightKey{look.light, settings.Beta, look.bent};
    if (picture.light.empty() || !(picture.lightKey == lightKey)) {
        FillLight(picture.light, look.light, settings, look.bent);
        picture.lightKey = lightKey;
    }
    const std::vector<LinearRgb>& light = picture.light;
    const auto sameFace = [](const WorldFace& p, const WorldFace& q) {
        return p.a == q.a && p.b == q.b && p.c == q.c;
    };
    // The cost of this test does not grow with the world. It relies on the faces between the first
    // and the last staying unchanged while address, count and both ends match; parts are not
    // compared, since a normal depends on the corners alone.
    const bool sameFaces = picture.normalsOf == world.faces.data() && picture.normals.size() == world.faces.size()
        && (world.faces.empty()
            || (sameFace(picture.firstFace, world.faces.front()) && sameFace(picture.lastFace, world.faces.back())));
    if (!sameFaces) {
        picture.normals.resize(world.faces.size());
        for (std::size_t k = 0; k < picture.normals.size(); ++k)
            picture.normals[k] = FaceNormal(world.faces[k]);
        picture.normalsOf = world.faces.data();
        if (!world.faces.empty()) {
            picture.firstFace = world.faces.front();
            picture.lastFace = world.faces.back();
        }
    }
    const std::vector<Vec3>& normals = picture.normals;
    // The eye is left out of the key because directions do not depend on it: a traveller who only
    // moves reuses the table. Anything new that alters a sample's direction has to be added to the
    // key.
    const SightKey key{settings.Beta, camera.view().yawDeg, camera.view().pitchDeg,
                       camera.view().zoom, width, height, samples, look.bent, block};
    if (picture.sight.empty() || !(picture.sightKey == key)) {
        picture.sight.assign(static_cast<std::size_t>(across) * down * samples, Vec3{});
        std::array<Ray, kMaxSamples> pixelRays;
        // Every row is filled, whatever rows were asked, because the key does not record a range
        // and a later call may want the others.
        for (int cy = 0; cy < down; ++cy)
            for (int x0 = 0; x0 < across; x0 += kSightRun) {
                const int run = std::min(kSightRun, across - x0);
                Vec3* out = &picture.sight[(static_cast<std::size_t>(cy) * across + x0) * samples];
                for (int i = 0; i < run; ++i) {
                    PixelRays(camera, settings, {}, look.bent, samples, castingX(x0 + i), castingY(cy),
                              pixelRays.data());
                    // Within a run the first sample of all its pixels comes first, then the
                    // second: in a full run of 16, sample 2 of pixel 3 is at 2 · 16 + 3 = 35. The
                    // shading loop below must index the same way.
                    for (int k = 0; k < samples; ++k)
                        out[k * run + i] = pixelRays[k].direction;
                }
            }
        picture.sightKey = key;
        ++picture.sightTables;
    }
    const int yFrom = std::max(rowFrom, 0);
    const int yTo = std::min(rowTo, height);
    std::vector<Ray> rays(static_cast<std::size_t>(kSightRun) * samples);
    std::vector<RayHit> hits(rays.size());
    // Starts at the block containing yFrom, even when that block begins above it: for row 20 and
    // block 16, cy is 1 and its rays are cast, but only rows from 20 on are written.
    for (int cy = yFrom / block; cy * block < yTo; ++cy)
        for (int x0 = 0; x0 < across; x0 += kSightRun) {
            const int run = std::min(kSightRun, across - x0);
            const Vec3* sight = &picture.sight[(static_cast<std::size_t>(cy) * across + x0) * samples];
            const std::size_t count = static_cast<std::size_t>(run) * samples;
            for (std::size_t k = 0; k < count; ++k)
                rays[k] = {eye, sight[k]};
            // The hits index world.faces and the normals directly below, so the caster must have
            // been built from this very list of faces.
            caster.firstHits(rays.data(), hits.data(), count);
            for (int i = 0; i < run; ++i) {
                double r = 0.0;
                double g = 0.0;
                double b = 0.0;
                for (int k = 0; k < samples; ++k) {
                    const std::size_t at = static_cast<std::size_t>(k) * run + i;
                    // A missed sample adds nothing but still counts in the division by samples, so
                    // a pixel with 2 of 4 samples on a face gets half that face's light.
                    if (!hits[at].hit())
                        continue;
                    const WorldFace& face = world.faces[hits[at].face];
                    const Vec3& d = rays[at].direction;
                    // Both vectors have unit length, so this is the cosine between them; a face of
                    // no area has a zero normal and comes out black.
                    const double lambert = std::abs(dot(normals[hits[at].face], d));
                    const WorldPart* part = face.part < world.parts.size() ? &world.parts[face.part] : nullptr;
                    const bool coloured = part && part->coloured;
                    const LinearRgb& l = LightAt(light, d.z);
                    r += lambert * l.r * (coloured ? part->red : kNeutralGrey);
                    g += lambert * l.g * (coloured ? part->green : kNeutralGrey);
                    b += lambert * l.b * (coloured ? part->blue : kNeutralGrey);
                }
                const Rgb colour{encoded(r / samples), encoded(g / samples), encoded(b / samples)};
                // With single-pixel blocks cy is the row and x0 + i the column, and the loops
                // already keep both within range, so no clipping is needed.
                if (block == 1) {
                    picture.pixels[static_cast<std::size_t>(cy) * width + x0 + i] = colour;
                    continue;
                }
                // The block's colour is clipped to the picture's right edge and to the asked rows,
                // so neighbouring bands are left untouched.
                const int xFrom = (x0 + i) * block;
                const int xTo = std::min(xFrom + block, width);
                for (int y = std::max(cy * block, yFrom); y < std::min(cy * block + block, yTo); ++y)
                    std::fill(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width + xFrom,
                              picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width + xTo, colour);
            }
        }
}

void ShadeSolid(const World& world, const RayCaster& caster, const Vec3& eye,
                const SimulationSettings& settings, const Camera& camera, const SolidLook& look,
                ShadedPicture& picture)
{
    // The height is rounded just as the other overload rounds it, so the range covers exactly the
    // picture's rows.
    ShadeSolid(world, caster, eye, settings, camera, look, picture, 0,
               static_cast<int>(std::lround(camera.height())));
}
