#pragma once

#include "framearea.h"

#include <memory>
#include <string>
#include <vector>

struct SceneModel;
struct SimulationSettings;

// How many lines the relativistic image of each segment has in the scene's
// present position: the core's own drawing, run one segment at a time.
class SegmentLineCounter {
public:
    SegmentLineCounter();
    ~SegmentLineCounter();

    const std::vector<int>& count(const SceneModel& scene, const SimulationSettings& settings);

private:
    std::unique_ptr<SceneModel> m_single; // one segment at a time, reused
    std::vector<int> m_counts;
};

// One frame as SVG in the picture's coordinates, clipped to 600 x 360 on
// black: each segment's white lines, in drawing order, form polylines (a new
// one where lines are missing), every other line is a line of its own.
// whiteLineCounts says how many white lines each segment drew.
std::string SvgFrame(const std::vector<RecordedLine>& lines, const std::vector<int>& whiteLineCounts);
