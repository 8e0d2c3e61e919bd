/*
 * Drops Qt's non-fatal messages that begin with "QStandardPaths: " and passes the others to the
 * handler that was installed before this one.
 */
#include "toolkitmessages.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler g_qtHandler = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg && message.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    g_qtHandler(type, context, message);
}

} // namespace

void InstallToolkitMessageFilter()
{
    g_qtHandler = qInstallMessageHandler(filterMessage);
}
