#include "platform/uitable.h"

#include "shared/interfaces.h"
#include "ui/controlspec.h"

#include <QStringList>

QRect ToQRect(const PixelRect& rect)
{
    return {rect.left, rect.top, rect.width, rect.height};
}

QColor ToQColor(Rgb color)
{
    return {color.r, color.g, color.b};
}

QFont ControlFont(QFont font, const FontSpec& spec)
{
    QStringList families;
    for (std::string_view face : spec.faces) {
        if (!face.empty())
            families << ToQString(face);
    }
    font.setFamilies(families);
    font.setPointSize(spec.pointSize);
    font.setBold(spec.bold);
    return font;
}
