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

namespace {

// The reason alone, in both languages: the page puts its own words before it.
SceneOpened said(const Refusal& refusal)
{
    return {false, refusal.text(Language::English), refusal.text(Language::Japanese)};
}

} // namespace

WorldFlight::WorldFlight()
{
    m_picture.resize(static_cast<int>(m_sight.camera().width()),
                     static_cast<int>(m_sight.camera().height()));
}

// The lab draws solid worlds with a single ray a pixel, through the pixel's
// centre, where kestrun-render spreads kDefaultSolidSamples: a frame must be
// drawn within a screen's refresh or two.
constexpr int kLabSolidSamples = 1;
// While the view moves, a shaded picture casts one ray for each block of
// this many pixels a side: a sixteenth of the rays.
constexpr int kMovingBlock = 4;

SceneOpened WorldFlight::openWorld(const std::string& text, bool obj, bool keepFaces)
{
    World read;
    WorldLimits limits;
    limits.keepFaces = keepFaces;
    const Status result = ReadWorld(text, obj ? WorldFormat::Obj : WorldFormat::SceneText, read, limits);
    if (!result)
        return said(result.refusal());
    return fly(std::move(read));
}

SceneOpened WorldFlight::openModel(const std::string& bytes, const std::string& name, bool creasesOnly,
                                   double creaseDegrees, bool keepFaces, const GivenFiles& given)
{
    World read;
    // A crease angle the page could not read is the default.
    const double degrees = creaseDegrees >= 0 && creaseDegrees <= 180 ? creaseDegrees : WorldEdges{}.creaseDegrees;
    WorldLimits limits;
    limits.keepFaces = keepFaces;
    const Status result = ReadWorldGiven(bytes, WorldFormatOf(name), read, limits, given, {creasesOnly, degrees});
    if (!result)
        return said(result.refusal());
    NameModelParts(read, name);
    return fly(std::move(read));
}

SceneOpened WorldFlight::takeWorld(const std::vector<double>& coordinates)
{
    if (coordinates.size() % 6 != 0)
        return said(Refusal(Refused::NotSixNumbersASegment));
    World read;
    read.segments.reserve(coordinates.size() / 6);
    for (std::size_t i = 0; i < coordinates.size(); i += 6) {
        const WorldSegment s{{coordinates[i], coordinates[i + 1], coordinates[i + 2]},
                             {coordinates[i + 3], coordinates[i + 4], coordinates[i + 5]}};
        if (!IsWorldPointUsable(s.a) || !IsWorldPointUsable(s.b))
            return said(Refusal(Refused::CoordinatesTooLarge));
        read.segments.push_back(s);
    }
    return fly(std::move(read));
}

// A world read anew flies as it was built, unplaced, with nothing of the
// last world's solid drawing kept.
SceneOpened WorldFlight::fly(World read)
{
    m_world = read;
    m_read = std::move(read);
    m_placement = {};
    forgetSolid();
    return {true, {}, {}};
}

SceneOpened WorldFlight::placeWorld(double scale, bool ahead, const std::string& move, bool fit,
                                    const std::string& up, const std::string& turn)
{
    if (!(scale > 0.0 && std::isfinite(scale)))
        return said(Refusal(Refused::ScaleNotAboveZero));
    const Result<Vec3> by = ParseLabMove(move);
    if (!by)
        return said(Refusal(Refused::MoveNotThreeNumbers));
    const Result<Vec3> turnedBy = ParseLabMove(turn);
    if (!turnedBy)
        return said(Refusal(Refused::TurnNotThreeNumbers));
    const std::optional<WorldUp> upAxis = WorldUpOfWord(up);
    if (!upAxis)
        return said(Refusal(Refused::UpNotYOrZ));
    WorldPlacement placement;
    placement.scale = scale;
    placement.ahead = ahead;
    placement.move = *by;
    placement.fit = fit;
    placement.up = *upAxis;
    placement.turn = *turnedBy;
    World placed = m_read;
    if (const Result<WorldPlaced> done = PlaceWorld(placed, placement); !done)
        return said(done.refusal());
    m_world = std::move(placed);
    m_placement = placement;
    forgetSolid();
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

void WorldFlight::setSolid(int mode)
{
    m_solid = mode == 1 ? SolidMode::Lines : mode == 2 ? SolidMode::Shaded : SolidMode::None;
}

void WorldFlight::setDivider(double fraction)
{
    if (std::isfinite(fraction))
        m_divider = std::clamp(fraction, 0.0, 1.0);
}

// The caster and the visible pieces belong to the world as it was placed.
void WorldFlight::forgetSolid()
{
    if (m_parts) {
        m_castsBefore += static_cast<double>(m_parts->visibility ? m_parts->visibility->casts() : 0);
        m_tablesBefore += static_cast<double>(m_parts->bent.sightTables + m_parts->plain.sightTables);
    }
    m_parts.reset();
}

WorldFlight::Solid& WorldFlight::solidParts()
{
    // The steps of the visible pieces follow the picture's size, as
    // kestrun-render's follow its scale.
    const double focal = Camera::Window().focal() * m_sight.camera().width() / Camera::Window().width();
    if (m_parts && m_parts->focal != focal) {
        m_castsBefore += static_cast<double>(m_parts->visibility->casts());
        m_parts->visibility = std::make_unique<LineVisibility>(
            m_world, *m_parts->caster, VisibilityStepsFor(focal), MovingVisibilityStepsFor(focal));
        m_parts->focal = focal;
    }
    if (!m_parts) {
        m_parts = std::make_unique<Solid>();
        m_parts->caster = MakeRayCaster(m_world.faces);
        m_parts->visibility = std::make_unique<LineVisibility>(
            m_world, *m_parts->caster, VisibilityStepsFor(focal), MovingVisibilityStepsFor(focal));
        m_parts->focal = focal;
    }
    return *m_parts;
}

double WorldFlight::visibilityCasts() const
{
    return m_castsBefore + (m_parts ? static_cast<double>(m_parts->visibility->casts()) : 0.0);
}

double WorldFlight::sightTables() const
{
    return m_tablesBefore
        + (m_parts ? static_cast<double>(m_parts->bent.sightTables + m_parts->plain.sightTables) : 0.0);
}

// What is hidden is decided from the traveller's position alone (see
// linevisibility.h): both images draw the same visible pieces, and turning
// or changing the speed at one position casts no ray.
const World& WorldFlight::visibleWorld(bool moving)
{
    LineVisibility& visibility = *solidParts().visibility;
    const World& visible = visibility.visibleFrom({0.0, 0.0, m_sight.flown()}, moving);
    m_coarse = m_coarse || visibility.coarse();
    return visible;
}

WorldFlight::Motion WorldFlight::motion() const
{
    const CameraView& view = m_sight.camera().view();
    return {m_sight.flown(), m_sight.settings().Beta, view.yawDeg, view.pitchDeg, view.zoom};
}

void WorldFlight::draw()
{
    m_showSurface = false;
    m_coarse = false;
    const Motion now = motion();
    const bool moving = m_lastMotion && !(*m_lastMotion == now);
    m_lastMotion = now;
    if (!drawsSolid()) {
        DrawWorldFrame(m_world, eye(), m_sight.settings(), m_sight.camera(),
                       kWorldTolerancePixels, m_picture, m_sight.colours());
        return;
    }
    if (m_solid == SolidMode::Lines) {
        DrawWorldFrame(visibleWorld(moving), eye(), m_sight.settings(), m_sight.camera(),
                       kWorldTolerancePixels, m_picture, m_sight.colours());
        return;
    }
    drawShaded(moving);
    m_showSurface = true;
}

namespace {

std::uint32_t RgbaOf(Rgb c)
{
    return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8
        | static_cast<std::uint32_t>(c.b) << 16 | 0xff000000u;
}

} // namespace

// One image's lit faces with its visible edges over them: the brighter of
// the two in each channel, so that an edge's antialiased pixels blend into
// the face behind, as kestrun-render lays them. The page's columns [xFrom,
// xTo) show the image's columns from xFrom + offset on, in one pass.
void WorldFlight::shade(ShadedPicture& into, bool bent, bool moving, int xFrom, int xTo, int offset)
{
    Solid& parts = solidParts();
    const SimulationSettings& settings = m_sight.settings();
    const SolidLook look{m_sight.light(), kLabSolidSamples, bent, moving ? kMovingBlock : 1};
    ShadeSolid(m_world, *parts.caster, {0.0, 0.0, m_sight.flown()}, settings, m_sight.camera(), look,
               into);
    m_coarse = m_coarse || moving;
    SimulationSettings only = settings;
    only.DisplayMode = bent ? DisplayMode::Relativistic : DisplayMode::Classical;
    DrawWorldFrame(visibleWorld(moving), eye(), only, m_sight.camera(), kWorldTolerancePixels,
                   m_picture, m_sight.colours());
    const LineRaster& lines = m_picture.pixels();
    const std::uint32_t* edge = lines.data();
    const int width = std::min({into.width, lines.width(), m_surface.width()});
    const int height = std::min({into.height, lines.height(), m_surface.height()});
    xFrom = std::clamp(xFrom, std::max(0, -offset), width);
    xTo = std::max(xFrom, std::min(xTo, width - std::max(0, offset)));
    for (int y = 0; y < height; ++y) {
        const std::size_t from = static_cast<std::size_t>(y) * into.width + offset; // the image's row, shifted
        const std::size_t edgeFrom = static_cast<std::size_t>(y) * lines.width() + offset;
        std::uint32_t* out = &m_surfaceMemory[static_cast<std::size_t>(y) * m_surface.width()];
        for (int x = xFrom; x < xTo; ++x) {
            const Rgb c = into.pixels[from + x];
            const std::uint32_t e = edge[edgeFrom + x];
            out[x] = RgbaOf({std::max<std::uint8_t>(c.r, static_cast<std::uint8_t>(e & 0xff)),
                             std::max<std::uint8_t>(c.g, static_cast<std::uint8_t>((e >> 8) & 0xff)),
                             std::max<std::uint8_t>(c.b, static_cast<std::uint8_t>((e >> 16) & 0xff))});
        }
    }
}

void WorldFlight::drawShaded(bool moving)
{
    const int width = static_cast<int>(m_sight.camera().width());
    const int height = static_cast<int>(m_sight.camera().height());
    if (m_surface.width() != width || m_surface.height() != height) {
        m_surfaceMemory.assign(static_cast<std::size_t>(width) * height, 0xff000000u);
        m_surface.useMemory(m_surfaceMemory.data(), width, height);
    }
    Solid& parts = solidParts();
    const DisplayMode mode = m_sight.settings().DisplayMode;
    if (mode != DisplayMode::Both) {
        ShadedPicture& only = mode == DisplayMode::Relativistic ? parts.bent : parts.plain;
        shade(only, mode == DisplayMode::Relativistic, moving, 0, width, 0);
        return;
    }
    // Two opaque pictures cannot be laid over each other: the traveller's
    // image left of the divider, the ordinary one right of it, each pane the
    // middle of its own picture.
    const int divide = static_cast<int>(std::lround(m_divider * width));
    const int leftFrom = (width - divide) / 2;            // the bent picture's column at x = 0
    const int rightFrom = divide / 2;                     // the plain one's at x = divide
    shade(parts.bent, true, moving, 0, divide, leftFrom);
    shade(parts.plain, false, moving, divide, width, rightFrom - divide);
    if (divide > 0 && divide < width)
        for (int y = 0; y < height; ++y)
            m_surfaceMemory[static_cast<std::size_t>(y) * width + divide] = RgbaOf({128, 128, 128});
}

bool WorldFlight::legendsSideBySide() const
{
    return m_showSurface && drawsSolid() && m_solid == SolidMode::Shaded
        && m_sight.settings().DisplayMode == DisplayMode::Both && m_sight.light().mode != ColourMode::Plain;
}

FaceAnswer WorldFlight::faceAt(double x, double y)
{
    FaceAnswer answer;
    if (!m_showSurface || !drawsSolid() || m_solid != SolidMode::Shaded)
        return answer;
    answer.shaded = true;
    const Camera& camera = m_sight.camera();
    const int width = static_cast<int>(camera.width());
    bool bent = m_sight.settings().DisplayMode != DisplayMode::Classical;
    if (m_sight.settings().DisplayMode == DisplayMode::Both) {
        // As drawShaded lays the two panes: each the middle of its picture.
        const int divide = static_cast<int>(std::lround(m_divider * width));
        bent = x < divide;
        x += bent ? (width - divide) / 2 : divide / 2 - divide;
    }
    const SeenFace face = FaceSeenAt(m_world, *solidParts().caster, {0.0, 0.0, m_sight.flown()},
                                     m_sight.settings(), camera, bent, x, y);
    answer.hit = face.hit();
    if (face.part) {
        answer.object = face.part->object;
        answer.group = face.part->group;
        answer.material = face.part->material;
    }
    return answer;
}

const LineRaster& WorldFlight::pixels() const
{
    return m_showSurface ? m_surface : m_picture.pixels();
}

std::string WorldFlight::svg(int scale)
{
    scale = std::clamp(scale, 1, 8);
    const Camera design(m_sight.camera().view(), Camera::Window().width(), Camera::Window().height());
    LineRecorder frame;
    // Drawn solid, the vector frame holds the visible edges alone.
    const World& drawn = drawsSolid() ? visibleWorld(false) : m_world;
    DrawWorldFrame(drawn, eye(), m_sight.settings(), design,
                   kWorldTolerancePixels / scale, frame, m_sight.colours());
    const std::optional<Legend>& legend = m_sight.legend();
    return SvgFrame(frame, scale, legend ? &*legend : nullptr);
}
