#include "platform/shellexec.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
constexpr int kHandedOver = 33;
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;
} // namespace

int OpenDocument(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return kFileNotFound;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? kHandedOver : kNoAssociation;
}
