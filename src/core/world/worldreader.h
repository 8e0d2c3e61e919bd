#pragma once

#include "io/result.h"
#include "world/world.h"
#include "world/worldformats.h"

#include <string>
#include <string_view>

// By the name's extension in any case: .obj, .ply, .stl, .gltf and .glb
// (both glTF, told apart by their content); every other name is the scene
// format.
WorldFormat WorldFormatOf(std::string_view path);

// Reads a world from its bytes. When they are refused the status gives the
// reason, naming the line (or, in a binary file, the byte), and the world is
// left untouched. Models are turned from their y-up axes into the picture's
// (x right, y down, z ahead): the model's up is up on the screen and its
// front faces the traveller. An OBJ or scene text with a UTF-16 byte-order
// mark is read as that text in UTF-8 (a lone surrogate as U+FFFD, as browsers
// decode it). A world with nothing to draw (no segment, or an OBJ of points
// alone) is refused, saying so. A glTF read this way can hold no buffer that
// is a file of its own.
Status ReadWorld(std::string_view text, WorldFormat format, World& world,
                 const WorldLimits& limits = {}, const WorldEdges& edges = {});

// The same, with an OBJ's material libraries and a glTF's buffers read from
// the folder given (none when it is empty).
Status ReadWorldFrom(std::string_view text, WorldFormat format, World& world,
                     const WorldLimits& limits, const std::string& folder,
                     const WorldEdges& edges = {});

// The same, with a glTF's buffers found only among the files the user gave
// with it, by their plain file names (see ReadGltfWorld).
Status ReadWorldGiven(std::string_view text, WorldFormat format, World& world,
                      const WorldLimits& limits, const GivenFiles& given,
                      const WorldEdges& edges = {});

// The same for a file at a UTF-8 path, in the format its name gives, an
// OBJ's material libraries beside it, its parts named as NameModelParts does. Anything
// but an ordinary file is refused without being opened, and so is a file
// larger than the limits allow, before it is read.
// A .gltf's buffers are read from the file's own folder.
Status ReadWorldFile(const std::string& path, World& world, const WorldLimits& limits = {},
                     const WorldEdges& edges = {});

// Gives every part of the world's surface whose file names no object (PLY,
// STL, a glTF node without a name, an OBJ's faces before any o) the name of
// the file at the path, without its folders, so that every face can be told.
void NameModelParts(World& world, std::string_view path);
