#pragma once

#include "io/result.h"
#include "world/world.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The readers of each format: the segments, or the reason the file is
// refused, naming the line of a text or the byte of a binary file. The face
// formats keep the edges `edges` chooses; each is turned into the picture's
// axes from its own, y up and its front towards the traveller.

// Six numbers a segment by the field rules of the window's scenes (the
// segment is tested for the end of the text before it, never between its
// fields), with no limit of 99. A point on the z axis and a segment of any
// length are no error: a world is not cut into the window's pieces.
Result<std::vector<WorldSegment>> ReadSceneTextWorld(std::string_view text,
                                                     const WorldLimits& limits);

// OBJ, turned into the picture's axes: its segments (every edge, or only
// the creases `edges` chooses), and its faces as triangles. The material
// libraries it names are read from materialFolder, none when it is empty.
Result<World> ReadObjWorld(std::string_view text, const WorldLimits& limits,
                           const std::string& materialFolder = {}, const WorldEdges& edges = {});

// The face formats give their faces as triangles too, when the limits keep
// faces (see MeshWorld in meshedges.h).

// Text or binary of either byte order, as its header says.
Result<World> ReadPlyWorld(std::string_view bytes, const WorldLimits& limits,
                           const WorldEdges& edges = {});

// Binary when the file is exactly as long as its count of triangles says, text otherwise.
Result<World> ReadStlWorld(std::string_view bytes, const WorldLimits& limits,
                           const WorldEdges& edges = {});

// JSON or binary (.glb) by the first bytes. The default scene's meshes, each
// with its nodes' transforms; a face's part is its node, mesh and material,
// coloured by the material's base colour factor (its texture is not read). A buffer that is a file of its own is read
// from `folder` (UTF-8), the model's, and only from there; without a folder
// only buffers within the file (data: URIs, a .glb's own) can be read.
Result<World> ReadGltfWorld(std::string_view bytes, const std::string* folder,
                            const WorldLimits& limits,
                            const WorldEdges& edges = {});

// The files a user gave together with a model, by their plain names, as a
// browser hands a page the files chosen together: names without folders.
using GivenFiles = std::map<std::string, std::string, std::less<>>;

// The same, with every buffer that is a file of its own found among `given`
// alone, by its plain file name (the last part of its name): a name with a
// ".." step, a root, a drive or a scheme is refused as from a folder.
Result<World> ReadGltfWorld(std::string_view bytes, const GivenFiles& given,
                                                const WorldLimits& limits,
                                                const WorldEdges& edges = {});

// Sums of squares of coordinates beyond this leave the double range, and no
// distance to the traveller could be formed.
bool IsWorldPointUsable(const Vec3& p);
