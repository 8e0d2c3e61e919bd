#pragma once

struct SceneModel;
struct SimulationSettings;
class LineSink;

// The scene as seen by a traveller moving along +z at Beta: every sample is
// projected with the aberration of light and neighbouring samples of a
// segment are joined by white lines.
void DrawRelativistic(const SceneModel& scene, const SimulationSettings& settings,
                      LineSink& picmain);
