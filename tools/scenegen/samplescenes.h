#pragma once

#include "shared/vec3.h"

#include <string>
#include <vector>

// The sample scenes shipped in scenes/ beside the program. They are built
// here from a few parameters, so that a scene is changed by editing its
// builder and regenerated, never by editing the file.

struct SceneSegment {
    Vec3 from;
    Vec3 to;
};

struct SampleScene {
    std::string name; // the file is name + ".txt"
    std::vector<SceneSegment> segments;
};

// Every sample scene, in a fixed order.
std::vector<SampleScene> SampleScenes();

// The file's bytes: one segment per line, its six coordinates separated by
// commas, every line ended by CR LF as the program's own files are.
std::string SceneFileText(const SampleScene& scene);

// A coordinate as the files hold it: rounded to a thousandth, no trailing
// zeros, never "-0", whatever the locale.
std::string FormatCoordinate(double value);
