#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <string_view>

struct FontChoice;
struct PixelRect;
struct Rgb;

// The core's window tables in Qt's types.
inline QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect ToQRect(const PixelRect& rect);
QColor ToQColor(Rgb color);

// The table's font on top of the widget's own; the first face that exists
// is used.
QFont ControlFont(QFont font, const FontChoice& design);
