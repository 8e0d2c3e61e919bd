#pragma once

#include "wingui/winapi.h"

// The program's icon from the executable's resources, at a size in pixels
// (the icon file holds several); shared, never to be destroyed.
HICON AppIcon(int size);
