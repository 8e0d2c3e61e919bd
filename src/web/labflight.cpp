/*
 * Reads a scene, keeps it as read, and draws a copy shifted by the distance flown. m_start is the
 * scene at distance 0, m_scene the one drawn, and m_placed tells whether m_scene matches the
 * present distance. Opening a scene or changing the distance clears that flag, and draw() and
 * svg() place the scene first, so several moves between two frames cost one placement.
 */
#include "labflight.h"

#include "render/frametick.h"
#include "render/linerecorder.h"
#include "render/svgframe.h"
#include "scene/scenereader.h"
#include "ui/uitext.h"

#include <algorithm>
#include <sstream>

LabFlight::LabFlight()
    : m_start(std::make_unique<SceneModel>()),
      m_scene(std::make_unique<SceneModel>())
{
    // Needed before the first setPictureSize: if the page asks for the size the camera already
    // has, the sight reports no change and the picture would stay unsized.
    m_picture.resize(static_cast<int>(m_sight.camera().width()),
                     static_cast<int>(m_sight.camera().height()));
}

SceneOpened LabFlight::openScene(const std::string& text)
{
    // The English page names what was refused; the Japanese one says it as
    // the window does. The reason follows in the same language.
    const auto refused = [](const Refusal& why) {
        return SceneOpened{false, "The scene cannot be read: " + why.text(Language::English),
                           std::string(kSceneReadFailedMessage) + why.text(Language::Japanese)};
    };
    // A file without a segment would fly nothing: it is refused, saying so.
    if (text.empty())
        return refused(Refusal(Refused::FileIsEmpty));
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return refused(Refusal(Refused::NoSegments));
    std::istringstream in(text);
    bool cut = false;
    // Reading into a separate copy keeps both scenes as they are when the read fails or finds no
    // segment.
    auto read = std::make_unique<SceneModel>(*m_start);
    if (const Status status = ReadScene(in, *read, &cut); !status)
        return refused(status.refusal());
    if (read->SegmentCount == 0)
        return refused(Refusal(Refused::NoSegments));
    *m_start = *read;
    *m_scene = *m_start;
    // The copy stands at distance 0 while the sight may already have flown on, so the next frame
    // has to shift it.
    m_placed = false;
    if (!cut)
        return {true, {}, {}};
    const std::string most = std::to_string(SceneModel::kSegmentsRead);
    return {true, "Only the first " + most + " segments of this file were read: a scene holds at most " + most,
            "最初の " + most + " 本のセグメントだけを読みました（シーンは " + most + " 本までです）"};
}

double LabFlight::sceneDepth() const
{
    // Starting from 0 gives 0 for an empty scene. A segment with 4 divisions has 5 samples, 0 to
    // 4, hence the <= below.
    double depth = 0.0;
    for (int i = 0; i < m_start->SegmentCount; ++i)
        for (int j = 0; j <= m_start->SegmentDivisions[i]; ++j)
            depth = std::max(depth, m_start->ScenePoints[i][j].z);
    return depth;
}

void LabFlight::setPictureSize(int width, int height)
{
    if (m_sight.setPictureSize(width, height))
        m_picture.resize(static_cast<int>(m_sight.camera().width()),
                         static_cast<int>(m_sight.camera().height()));
}

void LabFlight::setFlown(double at)
{
    if (m_sight.setFlown(at))
        m_placed = false;
}

// Only z changes along the flight; the radius and direction of every sample
// stay as the reader made them.
void LabFlight::placeScene()
{
    if (m_placed)
        return;
    const double flown = m_sight.flown();
    // Shifts from m_start each time instead of moving m_scene on, so rounding does not build up: a
    // sample at z 10 is at 6 after 4 units.
    for (int i = 0; i < m_start->SegmentCount; ++i)
        for (int j = 0; j <= m_start->SegmentDivisions[i]; ++j)
            m_scene->ScenePoints[i][j].z = m_start->ScenePoints[i][j].z - flown;
    m_placed = true;
}

void LabFlight::draw()
{
    placeScene();
    DrawFrame(*m_scene, m_sight.settings(), m_sight.camera(), m_picture, m_sight.colours());
}

std::string LabFlight::svg(int scale)
{
    placeScene();
    // Same view at the window's size; the canvas picture and its camera are left alone.
    const Camera design(m_sight.camera().view(), Camera::Window().width(), Camera::Window().height());
    LineRecorder frame;
    DrawFrame(*m_scene, m_sight.settings(), design, frame, m_sight.colours());
    const std::optional<Legend>& legend = m_sight.legend();
    return SvgFrame(frame, std::clamp(scale, 1, 8), legend ? &*legend : nullptr);
}
