/*
 * Checks the path before the desktop sees it, so a missing file gives 2 and a failed hand-over 31.
 */
#include "platform/shellexec.h"

#include "io/paths.h"
#include "platform/fileurl.h"

#include <QDesktopServices>

namespace {
constexpr int kHandedOver = 33;
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;
} // namespace

int OpenDocument(std::string_view path)
{
    if (!IsOrdinaryFile(PathFromUtf8(path)))
        return kFileNotFound;
    return QDesktopServices::openUrl(FileUrlFromPath(path)) ? kHandedOver : kNoAssociation;
}
