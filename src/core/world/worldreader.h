#pragma once

#include "io/result.h"
#include "world/world.h"

#include <string>
#include <string_view>

// .obj in any case is OBJ; every other name is the scene format.
WorldFormat WorldFormatOf(std::string_view path);

// Reads a world from its text. When the text is refused the status gives the
// reason, naming the line, and the world is left untouched. OBJ models are
// turned from their y-up axes into the picture's (x right, y down, z ahead):
// the model's up is up on the screen and its front faces the traveller. A
// text with a UTF-16 byte-order mark is read as that text in UTF-8 (a lone
// surrogate as U+FFFD, as browsers decode it). A world with nothing to draw
// (no segment, or an OBJ of points alone) is refused, saying so.
Status ReadWorld(std::string_view text, WorldFormat format, World& world,
                 const WorldLimits& limits = {});

// The same, with an OBJ's material libraries read from the folder given.
Status ReadWorldFrom(std::string_view text, WorldFormat format, World& world,
                     const WorldLimits& limits, const std::string& folder);

// The same for a file at a UTF-8 path, in the format its name gives, an
// OBJ's material libraries beside it. Anything
// but an ordinary file is refused without being opened, and so is a file
// larger than the limits allow, before it is read.
Status ReadWorldFile(const std::string& path, World& world, const WorldLimits& limits = {});
