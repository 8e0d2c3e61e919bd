#include "worldflight.h"

#include "render/linerecorder.h"
#include "render/svgframe.h"
#include "world/worlddrawing.h"
#include "world/worldformats.h"
#include "world/worldreader.h"

#include "lab/labview.h"

#include <algorithm>
#include <cmath>
#include <utility>

WorldFlight::WorldFlight()
{
    m_picture.resize(static_cast<int>(m_sight.camera().width()),
                     static_cast<int>(m_sight.camera().height()));
}

SceneOpened WorldFlight::openWorld(const std::string& text, bool obj)
{
    World read;
    // The page draws the world's lines; its faces are not kept.
    WorldLimits limits;
    limits.keepFaces = false;
    const Status result = ReadWorld(text, obj ? WorldFormat::Obj : WorldFormat::SceneText, read, limits);
    if (!result)
        return {false, result.reason(), result.reason()};
    m_world = read;
    m_read = std::move(read);
    m_placement = {};
    return {true, {}, {}};
}

SceneOpened WorldFlight::openModel(const std::string& bytes, const std::string& name, bool creasesOnly,
                                   double creaseDegrees)
{
    World read;
    // A crease angle the page could not read is the default.
    const double degrees = creaseDegrees >= 0 && creaseDegrees <= 180 ? creaseDegrees : WorldEdges{}.creaseDegrees;
    WorldLimits limits;
    limits.keepFaces = false; // the lab draws lines only
    const Status result = ReadWorld(bytes, WorldFormatOf(name), read, limits, {creasesOnly, degrees});
    if (!result)
        return {false, result.reason(), result.reason()};
    m_world = read;
    m_read = std::move(read);
    m_placement = {};
    return {true, {}, {}};
}

SceneOpened WorldFlight::takeWorld(const std::vector<double>& coordinates)
{
    if (coordinates.size() % 6 != 0)
        return {false, "not six numbers a segment", {}};
    World read;
    read.segments.reserve(coordinates.size() / 6);
    for (std::size_t i = 0; i < coordinates.size(); i += 6) {
        const WorldSegment s{{coordinates[i], coordinates[i + 1], coordinates[i + 2]},
                             {coordinates[i + 3], coordinates[i + 4], coordinates[i + 5]}};
        if (!IsWorldPointUsable(s.a) || !IsWorldPointUsable(s.b))
            return {false, "coordinates too large", {}};
        read.segments.push_back(s);
    }
    m_world = read;
    m_read = std::move(read);
    m_placement = {};
    return {true, {}, {}};
}

SceneOpened WorldFlight::placeWorld(double scale, bool ahead, const std::string& move, bool fit,
                                    const std::string& up, const std::string& turn)
{
    if (!(scale > 0.0 && std::isfinite(scale)))
        return {false, "the scale must be a number above 0", {}};
    const Result<Vec3> by = ParseLabMove(move);
    if (!by)
        return {false, "the move must be three numbers X,Y,Z", {}};
    const Result<Vec3> turnedBy = ParseLabMove(turn);
    if (!turnedBy)
        return {false, "the turn must be three numbers YAW,PITCH,ROLL", {}};
    const std::optional<WorldUp> upAxis = WorldUpOfWord(up);
    if (!upAxis)
        return {false, "up must be y or z", {}};
    WorldPlacement placement;
    placement.scale = scale;
    placement.ahead = ahead;
    placement.move = *by;
    placement.fit = fit;
    placement.up = *upAxis;
    placement.turn = *turnedBy;
    World placed = m_read;
    if (const Result<WorldPlaced> refused = PlaceWorld(placed, placement); !refused)
        return {false, refused.reason(), refused.reason()};
    m_world = std::move(placed);
    m_placement = placement;
    return {true, {}, {}};
}

double WorldFlight::sceneDepth() const
{
    const std::optional<WorldBounds> bounds = BoundsOf(m_world);
    return bounds ? std::max(0.0, bounds->high.z) : 0.0;
}

void WorldFlight::setPictureSize(int width, int height)
{
    if (m_sight.setPictureSize(width, height))
        m_picture.resize(static_cast<int>(m_sight.camera().width()),
                         static_cast<int>(m_sight.camera().height()));
}

WorldEye WorldFlight::eye() const
{
    if (!m_sight.freeFlying())
        return WorldEye{{0.0, 0.0, m_sight.flown()}};
    const Traveller t = m_sight.traveller();
    return WorldEye{t.position, t.heading};
}

void WorldFlight::draw()
{
    DrawWorldFrame(m_world, eye(), m_sight.settings(), m_sight.camera(), kWorldTolerancePixels,
                   m_picture, m_sight.colours());
}

std::string WorldFlight::svg(int scale)
{
    scale = std::clamp(scale, 1, 8);
    const Camera design(m_sight.camera().view(), Camera::Window().width(), Camera::Window().height());
    LineRecorder frame;
    DrawWorldFrame(m_world, eye(), m_sight.settings(), design, kWorldTolerancePixels / scale, frame,
                   m_sight.colours());
    const std::optional<Legend>& legend = m_sight.legend();
    return SvgFrame(frame, scale, legend ? &*legend : nullptr);
}
