#pragma once

#include "light/lightscale.h"
#include "shared/interfaces.h"
#include "shared/vec3.h"
#include "world/world.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Camera;
class RayCaster;
struct Ray;
struct SimulationSettings;

// A world's faces seen solid: each pixel shows the face its ray meets first,
// lit by a lamp the traveller carries.
//
// The ray of a pixel is the direction the traveller sees the pixel along,
// turned back by the aberration into the scene-frame direction the light
// came from; it is cast in the scene's frame from the traveller's position
// there, so that what the pixel shows is the surface that light left (see
// linevisibility.h). The ordinary image casts the pixel's direction itself.

inline constexpr int kMaxSamples = 64;
// A face of no colour of its own.
inline constexpr double kNeutralGrey = 0.6; // linear

struct SolidLook {
    LightOptions light;
    int samples = 4;     // rays a pixel, 1 to kMaxSamples
    bool bent = true;    // the traveller's image; false: the ordinary one
};

// Colours of the pixels, a row after another, width x height.
struct ShadedPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

// Where in the pixel (x, y) (its centre on whole numbers) sample k of n
// lies: n points spread evenly across the pixel.
void SamplePoint(int k, int n, int x, int y, double& px, double& py);

// The rays of one pixel's samples, in the scene's frame from the eye.
void PixelRays(const Camera& camera, const SimulationSettings& settings, const Vec3& eye,
               bool bent, int samples, int x, int y, Ray* rays);

// Shades the picture's rows [rowFrom, rowTo) for the camera's size in device
// pixels; pixels that see no face are black.
void ShadeSolid(const World& world, const RayCaster& caster, const Vec3& eye,
                const SimulationSettings& settings, const Camera& camera, const SolidLook& look,
                ShadedPicture& picture, int rowFrom, int rowTo);
void ShadeSolid(const World& world, const RayCaster& caster, const Vec3& eye,
                const SimulationSettings& settings, const Camera& camera, const SolidLook& look,
                ShadedPicture& picture);

// The part of a lamp at the eye's light a face sends back along the ray
// (Lambert's law, either side of the face lit): |n · direction|.
double LambertFactor(const WorldFace& face, const Vec3& direction);
