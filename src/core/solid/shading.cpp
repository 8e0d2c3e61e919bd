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

namespace {

// The light of a pixel by the scene-frame cos θ its ray comes from: the
// core's LightColour at that direction's Doppler factor, in linear light,
// for steps of cos θ fine enough that no band shows.
class LightTable {
public:
    static constexpr int kSteps = 4096;

    LightTable(const LightOptions& options, const SimulationSettings& settings, bool bent)
    {
        for (int k = 0; k < kSteps; ++k) {
            const double cosTheta = -1.0 + (k + 0.5) * (2.0 / kSteps);
            const double doppler = bent ? DopplerFactor(cosTheta, settings) : 1.0;
            const Rgb c = LightColour(options, doppler);
            m_light[k] = {SrgbDecode(c.r / 255.0), SrgbDecode(c.g / 255.0), SrgbDecode(c.b / 255.0)};
        }
    }

    const LinearRgb& at(double cosTheta) const
    {
        const double u = (cosTheta + 1.0) * (kSteps / 2.0);
        const int k = u > 0.0 ? std::min(static_cast<int>(u), kSteps - 1) : 0;
        return m_light[k];
    }

private:
    std::array<LinearRgb, kSteps> m_light{};
};

std::uint8_t encoded(double linear)
{
    return static_cast<std::uint8_t>(std::lround(255.0 * SrgbEncode(std::clamp(linear, 0.0, 1.0))));
}

} // namespace

void SamplePoint(int k, int n, int x, int y, double& px, double& py)
{
    // The golden ratio's steps across, even steps down: no two samples share
    // a row or a column of the pixel.
    constexpr double kGolden = 0.6180339887498949;
    const double u = (k + 0.5) / n;
    const double v = 0.5 + k * kGolden;
    px = x - 0.5 + u;
    py = y - 0.5 + (v - std::floor(v));
}

void PixelRays(const Camera& camera, const SimulationSettings& settings, const Vec3& eye,
               bool bent, int samples, int x, int y, Ray* rays)
{
    // The aberration turned back: a traveller moving at -Beta along the seen
    // direction's frame sees it along the direction the light came from.
    SimulationSettings back = settings;
    back.Beta = -settings.Beta;
    for (int k = 0; k < samples; ++k) {
        double px = 0.0;
        double py = 0.0;
        SamplePoint(k, samples, x, y, px, py);
        const Vec3 seen = camera.directionAt(px, py);
        Vec3 d = bent ? SeenAlongOf(seen, 1.0, kFlightDirection, back) : seen;
        d = (1.0 / norm(d)) * d;
        rays[k] = {eye, d};
    }
}

double LambertFactor(const WorldFace& face, const Vec3& direction)
{
    return std::abs(dot(FaceNormal(face), direction));
}

void ShadeSolid(const World& world, const RayCaster& caster, const Vec3& eye,
                const SimulationSettings& settings, const Camera& camera, const SolidLook& look,
                ShadedPicture& picture, int rowFrom, int rowTo)
{
    const int width = static_cast<int>(std::lround(camera.width()));
    const int height = static_cast<int>(std::lround(camera.height()));
    if (picture.width != width || picture.height != height) {
        picture.width = width;
        picture.height = height;
        picture.pixels.assign(static_cast<std::size_t>(width) * height, Rgb{});
    }
    const int samples = std::clamp(look.samples, 1, kMaxSamples);
    const LightTable light(look.light, settings, look.bent);
    std::array<Ray, kMaxSamples> rays;
    std::array<RayHit, kMaxSamples> hits;
    for (int y = std::max(rowFrom, 0); y < std::min(rowTo, height); ++y)
        for (int x = 0; x < width; ++x) {
            PixelRays(camera, settings, eye, look.bent, samples, x, y, rays.data());
            caster.firstHits(rays.data(), hits.data(), static_cast<std::size_t>(samples));
            double r = 0.0;
            double g = 0.0;
            double b = 0.0;
            for (int k = 0; k < samples; ++k) {
                if (!hits[k].hit())
                    continue;
                const WorldFace& face = world.faces[hits[k].face];
                const double lambert = LambertFactor(face, rays[k].direction);
                const WorldPart* part = face.part < world.parts.size() ? &world.parts[face.part] : nullptr;
                const bool coloured = part && part->coloured;
                const LinearRgb& l = light.at(rays[k].direction.z);
                r += lambert * l.r * (coloured ? part->red : kNeutralGrey);
                g += lambert * l.g * (coloured ? part->green : kNeutralGrey);
                b += lambert * l.b * (coloured ? part->blue : kNeutralGrey);
            }
            picture.pixels[static_cast<std::size_t>(y) * width + x] = {
                encoded(r / samples), encoded(g / samples), encoded(b / samples)};
        }
}

void ShadeSolid(const World& world, const RayCaster& caster, const Vec3& eye,
                const SimulationSettings& settings, const Camera& camera, const SolidLook& look,
                ShadedPicture& picture)
{
    ShadeSolid(world, caster, eye, settings, camera, look, picture, 0,
               static_cast<int>(std::lround(camera.height())));
}
