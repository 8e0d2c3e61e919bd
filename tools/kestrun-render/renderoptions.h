#pragma once

#include "light/legend.h"
#include "light/lightscale.h"
#include "render/camera.h"
#include "shared/sharedstate.h"
#include "solid/solidmode.h"
#include "world/placement.h"

#include <optional>
#include <string>
#include <vector>


enum class FrameFormat { Png, Svg, Mp4, Webm, Gif, Apng };

// mp4, webm, gif and apng make one file of the whole flight; png and svg a
// file per frame.
bool IsAnimation(FrameFormat format);
const char* FormatName(FrameFormat format);

struct RenderOptions {
    std::string scenePath;
    // A world of any size instead of a window's scene: --world FILE, or a
    // scene whose name ends in .obj, .ply, .stl, .gltf or .glb. It is placed
    // before the flight.
    bool world = false;
    WorldPlacement placement;
    WorldEdges edges; // --world-edges, --world-crease
    // Unset values come from the settings file, as in the window.
    std::optional<int> betaPosition; // the settings dialog's bar: Beta = position / 20
    std::optional<int> stepDx;
    std::optional<DisplayMode> displayMode;
    int direction = 1;
    int frames = 0; // of the flight, from --frames or --seconds (default kDefaultSeconds)
    std::optional<double> seconds; // as --seconds gave it
    int every = 1;
    std::string out; // the folder for frames, the file for an animation; empty: "."
    FrameFormat format = FrameFormat::Png;
    std::string sheetPath; // empty: no contact sheet
    int fps = kTicksPerSecond;
    int scale = 1;
    int jobs = 0; // 0: one per core
    bool quiet = false;
    bool help = false;
    // The light: plain is the window's white.
    ColourMode colour = ColourMode::Plain;
    double temperature = kDefaultTemperature;
    std::optional<bool> searchlight; // unset: as the colour mode has it
    std::optional<LegendPlace> legend = LegendPlace::Below; // nothing: no legend
    std::string pathFile; // --path: a free flight's commands; empty: the straight flight
    std::string probe; // X,Y,Z: what is seen of that point, instead of a flight
    bool json = false;
    std::vector<std::string> given; // the options named, without their dashes, in order
    CameraView view; // straight ahead: the window's own picture
    // A world's faces: none draws every edge, as the window does.
    SolidMode solid = SolidMode::None;
    bool solidEdges = true; // shaded: the visible edges over the faces
    int samples = kDefaultSolidSamples; // shaded: rays a pixel
};

// The light the options ask for.
LightOptions LightOf(const RenderOptions& options);

inline constexpr int kMaxFrames = 100000; // the names of frame files take as many digits as needed
inline constexpr int kDefaultSeconds = 10; // the window's 50 ticks
inline constexpr int kMaxFps = 60;
inline constexpr int kMaxGifFps = 50;
inline constexpr int kMaxScale = 8;
inline constexpr int kMaxJobs = 256;
inline constexpr int kMaxSolidSamples = 64;

struct ParsedOptions {
    std::optional<RenderOptions> options;
    std::string error; // what was wrong, when options is empty
};

// The arguments after the program's name. Values are checked against the
// rules the window applies: Beta on the 0.05 grid from 0.05 to 0.95, the
// step a multiple of 5 from 0 to 100. Long options take two dashes, short
// switches combine ("-qh"). An option's value is the next argument whatever
// it starts with ("--direction -1"), or follows "="; an option followed by
// "--" takes the argument after it and the options go on ("--probe -- -1,2,3
// --json"), and any other "--" ends them. Without --format the format
// follows the extension of --out; a format that contradicts it is refused.
ParsedOptions ParseRenderOptions(const std::vector<std::string>& args);

// One line for each option given that changes nothing in this run, at the
// display mode the run draws in (which may come from the settings file).
std::vector<std::string> UnusedOptionNotes(const RenderOptions& options, DisplayMode displayMode);

// The whole --help text, made from the same table the parser reads.
std::string RenderUsage();
// Its first line, shown under an error.
std::string RenderUsageLine();

// The settings as read from the file, with the options laid over them and
// InvGamma derived the way the program derives it.
void ApplyRenderOptions(const RenderOptions& options, SimulationSettings& settings);

// "frame_0007.png": numbered in flight order, with as many digits as the
// last frame's number needs (four at least), so that the names sort.
std::string FrameFileName(int frame, FrameFormat format, int lastFrame);
