#pragma once

#include "light/blackbody.h"
#include "light/lightscale.h"
#include "shared/interfaces.h"
#include "shared/vec3.h"
#include "solid/raycaster.h"
#include "world/world.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Camera;
struct SimulationSettings;

// A world's faces seen solid: each pixel shows the face its ray meets first,
// lit by a lamp the traveller carries: Lambert's law on the face's normal in
// the scene's frame, |n · d| for the ray's direction d, either side of a face
// lit, times the face's colour and the light as the traveller sees it.
//
// The ray of a pixel is the direction the traveller sees the pixel along,
// turned back by the aberration into the scene-frame direction the light
// came from; it is cast in the scene's frame from the traveller's position
// there, so that what the pixel shows is the surface that light left (see
// linevisibility.h). The ordinary image casts the pixel's direction itself.

inline constexpr int kMaxSamples = 64;
// A face of no colour of its own.
inline constexpr double kNeutralGrey = 0.6; // linear

// The widest block of pixels a picture may be cast in (see SolidLook).
inline constexpr int kMaxBlock = 16;

struct SolidLook {
    LightOptions light;
    int samples = 4;     // rays a pixel, 1 to kMaxSamples
    bool bent = true;    // the traveller's image; false: the ordinary one
    // Pixels cast together, block x block of them (1 to kMaxBlock): only the
    // pixel in the middle of each block casts its rays, and the whole block
    // shows what they met. 1 casts every pixel, the picture as it is; a
    // wider block is a cheaper likeness of it, for a view on the move.
    int block = 1;
};

// What the pixels' rays depend on besides the traveller's position.
struct SightKey {
    double beta = 0.0;
    double yawDeg = 0.0;
    double pitchDeg = 0.0;
    double zoom = 0.0;
    int width = 0;
    int height = 0;
    int samples = 0;
    bool bent = false;
    int block = 0;
    friend bool operator==(const SightKey&, const SightKey&) = default;
};

// Colours of the pixels, a row after another, width x height; and the
// scene-frame direction of every sample's ray (of the pixels that cast them),
// kept while the speed, the view, the size and the block stay, so that a
// flight works them out once.
struct ShadedPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    SightKey sightKey;
    std::vector<Vec3> sight; // in the order the rays are cast
    std::size_t sightTables = 0; // how many times the directions were worked out
    // The light by the direction a ray comes from, kept while the light, the
    // speed and the image stay; and each face's normal, kept for the faces
    // it was worked out for (the same faces where they lie, as many, the
    // same first and last).
    struct LightKey {
        LightOptions light;
        double beta = 0.0;
        bool bent = false;
        friend bool operator==(const LightKey&, const LightKey&) = default;
    };
    LightKey lightKey;
    std::vector<LinearRgb> light;
    const WorldFace* normalsOf = nullptr;
    WorldFace firstFace;
    WorldFace lastFace;
    std::vector<Vec3> normals;
};

// Where in the pixel (x, y) (its centre on whole numbers) sample k of n
// lies: n points spread evenly across the pixel.
void SamplePoint(int k, int n, int x, int y, double& px, double& py);

// The rays are cast for runs of this many neighbouring pixels of a row
// together, sample by sample, so that rays side by side meet the same faces.
inline constexpr int kSightRun = 16;

// The rays of one pixel's samples, in the scene's frame from the eye.
void PixelRays(const Camera& camera, const SimulationSettings& settings, const Vec3& eye,
               bool bent, int samples, int x, int y, Ray* rays);

// The scene-frame ray of the picture's point (x, y) (device pixels, a
// pixel's centre on whole numbers) from the eye, as PixelRays casts a
// sample's.
Ray RayThrough(const Camera& camera, const SimulationSettings& settings, const Vec3& eye, bool bent,
               double x, double y);

// The face a ray meets first, and the part of the model it belongs to.
struct SeenFace {
    std::uint32_t face = kNoFace;    // when the ray meets none
    double distance = 0.0;            // from the ray's origin, scene units
    const WorldPart* part = nullptr;  // none when the world names no parts
    bool hit() const { return face != kNoFace; }
};
SeenFace FirstFaceOn(const World& world, const RayCaster& caster, const Ray& ray);

// What the shaded picture shows at its point (x, y): the face the ray
// through it meets first, in the traveller's image (bent) or the ordinary one.
SeenFace FaceSeenAt(const World& world, const RayCaster& caster, const Vec3& eye,
                    const SimulationSettings& settings, const Camera& camera, bool bent, double x,
                    double y);

// Shades the picture's rows [rowFrom, rowTo) for the camera's size in device
// pixels; pixels that see no face are black. Cast in blocks, the rows asked
// are those of whole blocks: a block's rays are cast when any of its rows is
// asked, and its rows within [rowFrom, rowTo) shown.
void ShadeSolid(const World& world, const RayCaster& caster, const Vec3& eye,
                const SimulationSettings& settings, const Camera& camera, const SolidLook& look,
                ShadedPicture& picture, int rowFrom, int rowTo);
void ShadeSolid(const World& world, const RayCaster& caster, const Vec3& eye,
                const SimulationSettings& settings, const Camera& camera, const SolidLook& look,
                ShadedPicture& picture);
