/*
 * Turns the main window's design tables into pixel places and the timer's interval, and spells a
 * shortcut as menus show it.
 */
#include "ui/frmmainui.h"

#include <cmath>

MainWindowPlaces LayoutMainWindowPlaces(double tickInterval)
{
    MainWindowPlaces places;
    places.outer = kFrmmainOuterSize;

    const PixelRect& picmain = FrmmainControl("picmain").place;
    places.picmain = {picmain.left, picmain.top, kPictureSize.width + 2 * kPictureBorderWidth,
                      kPictureSize.height + 2 * kPictureBorderWidth};

    // The divisor is the fixed 15, not the display's own twips per pixel.
    const PixelRect& frame = FrmmainControl("frameButton").place;
    // Reckoned in doubles, since whole-number division would make (620 - 185) / 2 into 217 and
    // lose the half that the next step rounds up.
    places.frameLeft =
        (static_cast<double>(kFrmmainOuterWidthTwips) / kTwipsPerPixel - frame.width) / 2.0;
    places.frameButton = {static_cast<int>(std::floor(places.frameLeft + 0.5)), 370, frame.width,
                          frame.height};

    places.timerInterval = static_cast<int>(std::lround(tickInterval));
    return places;
}

std::string ShortcutText(char ctrlKey)
{
    return std::string("Ctrl+") + ctrlKey;
}
