#include "platform/appicon.h"

#include "io/filereplacer.h"
#include "io/paths.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

// Writes the program's code-drawn icon as a file for the desktop and the
// package: a PNG of one size, or a Windows .ico holding several sizes.

namespace {

QByteArray pngBytes(int size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Nothing at all rather than part of a picture: the caller refuses empty.
    if (!AppIconPixmap(size).toImage().save(&buffer, "PNG"))
        return {};
    return bytes;
}

void appendLe(QByteArray& out, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xffu));
}

// An icon directory whose images are PNG streams, as Windows has read them
// since Vista; 256 is stored as 0 in the one-byte size fields.
QByteArray icoBytes()
{
    const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
    std::vector<QByteArray> images;
    for (int size : sizes) {
        images.push_back(pngBytes(size));
        if (images.back().isEmpty())
            return {};
    }

    QByteArray out;
    appendLe(out, 0, 2); // reserved
    appendLe(out, 1, 2); // an icon, not a cursor
    appendLe(out, static_cast<unsigned>(sizes.size()), 2);
    unsigned offset = static_cast<unsigned>(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const unsigned side = sizes[i] >= 256 ? 0u : static_cast<unsigned>(sizes[i]);
        appendLe(out, side, 1);
        appendLe(out, side, 1);
        appendLe(out, 0, 1);  // no palette
        appendLe(out, 0, 1);  // reserved
        appendLe(out, 1, 2);  // colour planes
        appendLe(out, 32, 2); // bits per pixel
        appendLe(out, static_cast<unsigned>(images[i].size()), 4);
        appendLe(out, offset, 4);
        offset += static_cast<unsigned>(images[i].size());
    }
    for (const QByteArray& image : images)
        out.append(image);
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // runs during the build, without a display
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    const int size = argc == 3 ? std::atoi(argv[2]) : 256;
    if (argc < 2 || argc > 3 || size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: iconexport FILE.png [SIZE] | iconexport FILE.ico\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray bytes = path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive)
        ? icoBytes()
        : pngBytes(size);
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "iconexport: the icon could not be drawn\n");
        return 1;
    }
    try {
        WriteFileReplacing(PathFromUtf8(path.toStdString()),
                           std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "iconexport: %s\n", error.what());
        return 1;
    }
    return 0;
}
