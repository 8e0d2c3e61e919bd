#pragma once

#include "samplescenes.h"

#include <string>
#include <vector>

// The worlds shipped in worlds/ beside the program, for kestrun-render and
// the lab: models of many thousands of segments, built here and written as
// Wavefront OBJ, as a modelling program would write them.

struct SampleWorld {
    std::string name;  // the file is name + ".obj"
    std::string title; // said in the file's first comment
    // In the picture's axes (x right, y down, z ahead); the file turns them
    // into OBJ's, y up and looking along -z.
    std::vector<Vec3> vertices;
    std::vector<std::vector<int>> faces; // vertex numbers from 0
    std::vector<std::vector<int>> lines;
};

// Every world of kShippedWorlds, in its order; a name without a builder
// here is a logic_error.
std::vector<SampleWorld> SampleWorlds();

// The file's bytes: a comment, the vertices, then the faces and lines.
std::string ObjFileText(const SampleWorld& world);
