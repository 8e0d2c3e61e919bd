#pragma once

#include "io/result.h"

#include <iosfwd>
#include <string>

struct SceneModel;

// Reads up to 99 segments (six numbers each) and samples every segment into
// at most 200 equal pieces. When the file cannot be read the status gives the
// reason, and the model is left untouched: the scene is read
// into scratch storage and committed to the model only once the whole read
// has succeeded. What follows the 99th segment is not read; `cut`, when
// given, is set to whether any byte follows it (where the reader would have
// read a 100th segment).
Status ReadScene(std::istream& in, SceneModel& model, bool* cut = nullptr);

// The same for a file at a UTF-8 path. Anything but an ordinary file (a
// directory, a FIFO, a device) is refused without being opened.
Status ReadSceneFile(const std::string& path, SceneModel& model);
