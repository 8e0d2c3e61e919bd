#include "solid/raycaster.h"

// A build without Embree casts through the core's own hierarchy alone.

bool HaveEmbree() { return false; }

std::unique_ptr<RayCaster> MakeEmbreeCaster(const std::vector<WorldFace>&) { return nullptr; }
