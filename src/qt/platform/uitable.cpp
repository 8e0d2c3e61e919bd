/*
 * Turns the core's plain table values into Qt's rectangle, colour and font types.
 */
#include "platform/uitable.h"

#include "shared/interfaces.h"
#include "ui/controltable.h"

#include <QStringList>

QRect ToQRect(const PixelRect& rect)
{
    return {rect.left, rect.top, rect.width, rect.height};
}

QColor ToQColor(Rgb color)
{
    return {color.r, color.g, color.b};
}

QFont ControlFont(QFont font, const FontChoice& design)
{
    QStringList families;
    // Empty entries are skipped; the others keep their order, which Qt takes as the order of
    // preference.
    for (std::string_view face : design.faces) {
        if (!face.empty())
            families << ToQString(face);
    }
    font.setFamilies(families);
    font.setPointSize(design.pointSize);
    font.setBold(design.bold);
    return font;
}
