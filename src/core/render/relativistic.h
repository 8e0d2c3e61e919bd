#pragma once

class Camera;
struct SceneModel;
struct SimulationSettings;
class PieceColours;
class LineSink;

// The scene as seen by a traveller moving along +z at Beta: every sample is
// projected with the aberration of light and neighbouring samples of a
// segment are joined by white lines.
void DrawRelativistic(const SceneModel& scene, const SimulationSettings& settings,
                      LineSink& picmain);

// The same lines, each piece in the colour the table gives for the direction
// of its middle (the point halfway between its two samples, in the scene
// frame), so that a long segment shows its gradient.
void DrawRelativistic(const SceneModel& scene, const SimulationSettings& settings,
                      LineSink& picmain, const PieceColours& colours);

// Both images as the camera sees them; the window's own drawing when the
// camera is the window's view, so that its picture stays line for line.
void DrawRelativistic(const SceneModel& scene, const SimulationSettings& settings,
                      const Camera& camera, LineSink& picmain);
void DrawRelativistic(const SceneModel& scene, const SimulationSettings& settings,
                      const Camera& camera, LineSink& picmain, const PieceColours& colours);

// A tick's relativistic image: every sample moved by step along -z (stored in
// the scene) and drawn as DrawRelativistic draws it, the move, the
// projection and the placing in one pass over the samples.
void MoveAndDrawRelativistic(SceneModel& scene, double step, const SimulationSettings& settings,
                             const Camera& camera, LineSink& picmain,
                             const PieceColours* colours = nullptr);
