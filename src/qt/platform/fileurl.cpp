/*
 * Converts between byte paths and file URLs, by percent-encoding everywhere but on Windows.
 */
#include "platform/fileurl.h"

#include <QByteArray>
#include <QString>

QUrl FileUrlFromPath(std::string_view path)
{
    if (path.empty())
        return {};
#ifdef Q_OS_WIN
    return QUrl::fromLocalFile(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
#else
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
#endif
}

std::string PathOfFileUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
#ifdef Q_OS_WIN
    return url.toLocalFile().toStdString();
#else
    // toLocalFile() would decode the bytes as UTF-8 and replace what is not.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
#endif
}
