#pragma once

struct SceneModel;
class LineSink;

// The ordinary pinhole image in yellow: one line per segment between its
// endpoints, or a 960-pixel ray where the segment reaches behind the viewer.
void DrawClassical(const SceneModel& scene, LineSink& picmain);
