#pragma once

class Camera;
struct SceneModel;
class LineSink;

// The ordinary pinhole image in yellow: one line per segment between its
// endpoints, or a 960-pixel ray where the segment reaches behind the viewer.
void DrawClassical(const SceneModel& scene, LineSink& picmain);

// The same image through a turned camera: each segment's part in front of
// the camera's plane, cut at the picture's edges. The window's own drawing
// when the camera is the window's view.
void DrawClassical(const SceneModel& scene, const Camera& camera, LineSink& picmain);
