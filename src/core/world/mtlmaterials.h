#pragma once

#include <string>
#include <string_view>
#include <vector>

// A material of an OBJ's material library, as the drawing uses it: its name
// and its diffuse colour (Kd), when the library gives one that reads.
struct MtlMaterial {
    std::string name;
    bool hasDiffuse = false;
    double diffuse[3] = {0, 0, 0};
};

// The materials of a material library's text, in their order. Only newmtl
// and Kd are read, each Kd of three finite numbers the core's number reader
// takes; every other statement is passed over, and a Kd that does not read
// leaves its material without a colour (drawn grey).
std::vector<MtlMaterial> ReadMtlMaterials(std::string_view text);

// Whether an mtllib name may be opened: a relative path below the model's
// folder, so that a model cannot make the reader open a file elsewhere on
// the disk (no absolute path, drive or "..").
bool IsMaterialLibraryNameBeside(std::string_view name);
