#pragma once

class Camera;
struct SceneModel;
struct SharedState;
struct SimulationSettings;
class DrawingArea;
class PieceColours;

// With colours, the relativistic image is drawn in the table's colours, a
// colour per piece; without, white. The classical image is always yellow.

// One tick of the flight: move every sample by Direction x StepDx along z,
// clear the picture, draw it in the current display mode and refresh it.
// It is MoveScene followed by DrawFrame.
void AdvanceFrame(SharedState& state, DrawingArea& picmain,
                  const PieceColours* colours = nullptr);

// The motion of one tick alone.
void MoveScene(SharedState& state);

// The drawing of one tick alone: clear, draw by DisplayMode, refresh. The
// scene is drawn where it stands.
void DrawFrame(const SceneModel& scene, const SimulationSettings& settings, DrawingArea& picmain,
               const PieceColours* colours = nullptr);
// The same through a camera; the window's frame when it is the window's view.
void DrawFrame(const SceneModel& scene, const SimulationSettings& settings, const Camera& camera,
               DrawingArea& picmain, const PieceColours* colours = nullptr);

// The picture a fraction (0 <= fraction < 1) of the way through the next
// tick, as a flight moving smoothly instead of in steps would show it: the
// samples drawn at z - Direction x StepDx x fraction. The state is left where
// the last whole tick put it; `between` holds the moved copy. At fraction 0
// it is the last tick's own picture.
void DrawBetweenTicks(const SharedState& state, double fraction, SceneModel& between,
                      DrawingArea& picmain, const PieceColours* colours = nullptr);
void DrawBetweenTicks(const SharedState& state, double fraction, SceneModel& between,
                      const Camera& camera, DrawingArea& picmain,
                      const PieceColours* colours = nullptr);
