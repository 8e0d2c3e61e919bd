#pragma once

#include "io/result.h"
#include "world/world.h"

#include <optional>
#include <string_view>

// Which way a model's file has it up. Every reader hands the world over in
// the picture's axes as if the model were y-up (x right, y down, z ahead, its
// front towards the traveller); a Z-up model is stood up from there.
enum class WorldUp { Y, Z };

// "y" and "z", as the tool's option and the lab's address write them.
inline const char* WorldUpWord(WorldUp up) { return up == WorldUp::Z ? "z" : "y"; }
inline std::optional<WorldUp> WorldUpOfWord(std::string_view word)
{
    if (word == "y")
        return WorldUp::Y;
    if (word == "z")
        return WorldUp::Z;
    return std::nullopt;
}

// Where a world is put before the flight, in this order:
//  1. up: a Z-up model is turned a quarter turn about the x axis, so that its
//     height runs up the picture and its -y side (the front, as Z-up tools
//     have it) faces the traveller;
//  2. turn: yaw, then pitch, then roll, in degrees, about the centre of its
//     bounding box, each about the picture's fixed axes (see TurnPoint);
//  3. scale about the origin: by `scale`, times the fitting scale when fitted
//     (its largest side then kFitSize units, times `scale`);
//  4. set ahead, when fitted or asked: its bounding box centred on the axis,
//     its near face ahead of the traveller by the larger of its depth and
//     half its largest side (fitted: kFitAhead of its kFitSize, times
//     `scale`), so that even a flat model starts at a real distance and the
//     flight flies in;
//  5. moved by `move`.
struct WorldPlacement {
    double scale = 1.0;
    bool ahead = false;
    Vec3 move;
    bool fit = false;
    WorldUp up = WorldUp::Y;
    Vec3 turn; // yaw, pitch, roll in degrees
    friend bool operator==(const WorldPlacement&, const WorldPlacement&) = default;
};

// A fitted world's largest side, in scene units, and how far ahead its near
// face starts: there the classical image of a front kFitSize across fills
// the picture's height (the relativistic image is smaller, the more so the
// faster the flight), and the flight reaches it in three seconds at the
// window's speed.
inline constexpr double kFitSize = 1000.0;
inline constexpr double kFitAhead = 300.0;

struct WorldBounds {
    Vec3 low;
    Vec3 high;
    Vec3 size() const { return high - low; }
    Vec3 centre() const { return 0.5 * (low + high); }
};

// Nothing for a world of no segments.
std::optional<WorldBounds> BoundsOf(const World& world);

// A point turned by yaw, pitch and roll degrees about the origin, in the
// picture's axes. Yaw turns the front towards the right: at 90 the +x side
// faces away (+z) and the front (-z) faces right (+x). Pitch raises the
// front: at 90 the front faces up (-y) and the top (-y) faces away (+z).
// Roll turns the model clockwise as the traveller sees it: at 90 the top
// (-y) faces right (+x). Multiples of 90 degrees turn exactly.
Vec3 TurnPoint(const Vec3& p, const Vec3& yawPitchRoll);

// What placing did: the scale applied in step 3.
struct WorldPlaced {
    double scale = 1.0;
};

// Refused, with the world left as it was, when a point would be moved out of
// the usable range, or a turn is not a finite number of degrees.
Result<WorldPlaced> PlaceWorld(World& world, const WorldPlacement& placement);
