#pragma once

class QIcon;
class QPixmap;

// The program's icon, drawn in code: a black sky whose stars streak towards
// the centre, as they do for a traveller near the speed of light.
QIcon AppIcon();
QPixmap AppIconPixmap(int size);
