#include "framerenderer.h"

#include "legendpicture.h"

#include "flight/flightpath.h"
#include "render/frametick.h"
#include "shared/sharedstate.h"
#include "solid/linevisibility.h"
#include "solid/raycaster.h"
#include "world/worlddrawing.h"

#include <QPainter>

#include <algorithm>
#include <cassert>
#include <cmath>

FrameRenderer::FrameRenderer(const SharedState& start, int scale, FrameLight light,
                             CameraView view, const World* world, FrameSolid solid,
                             const PathFlight* path)
    : m_state(std::make_unique<SharedState>(start)),
      m_between(std::make_unique<SceneModel>()),
      m_light(light),
      m_camera(view, Camera::Window().width(), Camera::Window().height()),
      m_world(world),
      m_path(path),
      m_scale(scale),
      m_picture(static_cast<double>(scale)),
      m_area(m_picture),
      m_solid(solid)
{
    if (!m_world || !m_solid.caster || m_world->faces.empty())
        m_solid.mode = SolidMode::None;
    if (m_solid.mode != SolidMode::None) {
        // The straight view's device pixels at zoom 1.
        const double focal = Camera::Window().focal() * scale;
        m_visibility = std::make_unique<LineVisibility>(*m_world, *m_solid.caster,
                                                        VisibilityStepsFor(focal));
    }
}

FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::render(FramePosition position)
{
    assert(position.ticks >= m_ticks);
    if (m_world)
        drawWorld(position);
    else
        drawScene(position);
    if (m_solid.mode != SolidMode::Shaded)
        m_image = PixelImage(m_picture);
    if (m_light.legend || m_light.ordinaryLegend) {
        // The picture itself stays as the core drew it, for the vector frame.
        m_framed = FramedPicture(m_image, m_light.legend ? *m_light.legend : *m_light.ordinaryLegend);
        if (m_light.legend && m_light.ordinaryLegend)
            PaintLegend(m_framed, *m_light.ordinaryLegend);
    }
}

void FrameRenderer::drawScene(FramePosition position)
{
    while (m_ticks < position.ticks) {
        MoveScene(*m_state);
        ++m_ticks;
    }
    if (position.part == 0)
        DrawFrame(m_state->scene, m_state->settings, m_camera, m_area, m_light.colours);
    else
        DrawBetweenTicks(*m_state, position.fraction(), *m_between, m_camera, m_area,
                         m_light.colours);
}

// A world stays where it was read and placed; the traveller is put where
// the ticks have flown it, as far along z as the window's scene would move.
void FrameRenderer::drawWorld(FramePosition position)
{
    m_ticks = position.ticks;
    const SimulationSettings& settings = m_state->settings;
    const double at = (position.ticks + position.fraction()) * m_state->playback.Direction
        * settings.StepDx;
    if (m_path) {
        // A tick is 1 / kTicksPerSecond of the traveller's own time.
        const PathFlight::Moment moment =
            m_path->at((position.ticks + position.fraction()) / kTicksPerSecond);
        if (!moment.straight) {
            SimulationSettings seen = settings;
            SetBeta(seen, moment.traveller.beta());
            const Camera camera(moment.view, m_camera.width(), m_camera.height());
            DrawWorldFrame(*m_world, WorldEye{moment.traveller.position, moment.traveller.heading},
                           seen, camera, kWorldTolerancePixels / m_scale, m_area, m_light.colours);
            return;
        }
    }
    if (m_solid.mode == SolidMode::None) {
        DrawWorldFrame(*m_world, at, settings, m_camera, kWorldTolerancePixels / m_scale, m_area,
                       m_light.colours);
        return;
    }
    // What is hidden is decided from the traveller's position alone (see
    // linevisibility.h): both images draw the same visible pieces.
    const World& visible = m_visibility->visibleFrom({0.0, 0.0, at});
    if (m_solid.mode == SolidMode::Lines) {
        DrawWorldFrame(visible, at, settings, m_camera, kWorldTolerancePixels / m_scale, m_area,
                       m_light.colours);
        return;
    }
    const DisplayMode mode = settings.DisplayMode;
    if (mode != DisplayMode::Both) {
        drawShaded(at, mode == DisplayMode::Relativistic, m_surfaces);
        m_image = m_surfaces;
        return;
    }
    // Two opaque pictures cannot be laid over each other: the traveller's
    // image on the left, the ordinary one on the right, each the middle half
    // of its picture.
    QImage bent;
    QImage plain;
    drawShaded(at, true, bent);
    drawShaded(at, false, plain);
    const int w = bent.width();
    const int half = w / 2;
    QImage both(w, bent.height(), QImage::Format_RGB32);
    both.setDevicePixelRatio(bent.devicePixelRatio());
    QPainter painter(&both);
    painter.drawImage(QRectF(0, 0, half / bent.devicePixelRatio(), bent.height() / bent.devicePixelRatio()),
                      bent, QRectF(w / 4, 0, half, bent.height()));
    painter.drawImage(QRectF(half / bent.devicePixelRatio(), 0, (w - half) / bent.devicePixelRatio(),
                             bent.height() / bent.devicePixelRatio()),
                      plain, QRectF(w / 4, 0, w - half, bent.height()));
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(QPointF(half / bent.devicePixelRatio(), 0),
                     QPointF(half / bent.devicePixelRatio(), bent.height() / bent.devicePixelRatio()));
    painter.end();
    m_image = both;
}

// The lit faces at the device's pixels and, when asked, the visible edges
// over them: the brighter of the two in each channel, so that an edge's
// antialiased pixels blend into the face behind.
void FrameRenderer::drawShaded(double at, bool bent, QImage& into)
{
    const SimulationSettings& settings = m_state->settings;
    const Camera device(m_camera.view(), m_camera.width() * m_scale, m_camera.height() * m_scale);
    const SolidLook look{m_solid.light, m_solid.samples, bent};
    ShadeSolid(*m_world, *m_solid.caster, {0.0, 0.0, at}, settings, device, look, m_shaded);
    if (into.width() != m_shaded.width || into.height() != m_shaded.height
        || into.format() != QImage::Format_RGB32)
        into = QImage(m_shaded.width, m_shaded.height, QImage::Format_RGB32);
    into.setDevicePixelRatio(m_scale);
    const bool edges = m_solid.edges;
    if (edges) {
        SimulationSettings only = settings;
        only.DisplayMode = bent ? DisplayMode::Relativistic : DisplayMode::Classical;
        DrawWorldFrame(m_visibility->visibleFrom({0.0, 0.0, at}), at, only, m_camera,
                       kWorldTolerancePixels / m_scale, m_area, m_light.colours);
    }
    const QImage lines = PixelImage(m_picture);
    for (int y = 0; y < m_shaded.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(into.scanLine(y));
        const auto* line = edges && y < lines.height() ? reinterpret_cast<const QRgb*>(lines.constScanLine(y)) : nullptr;
        for (int x = 0; x < m_shaded.width; ++x) {
            const Rgb c = m_shaded.pixels[static_cast<std::size_t>(y) * m_shaded.width + x];
            int r = c.r, g = c.g, b = c.b;
            if (line && x < lines.width()) {
                r = std::max(r, qRed(line[x]));
                g = std::max(g, qGreen(line[x]));
                b = std::max(b, qBlue(line[x]));
            }
            row[x] = qRgb(r, g, b);
        }
    }
}
