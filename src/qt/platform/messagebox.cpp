#include "platform/messagebox.h"

#include "app/appinfo.h"
#include "io/widetext.h"

#include <QMessageBox>

void ShowMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void MessageBoxSink::showMessage(std::string_view text)
{
    // A path in the text may hold bytes that are not UTF-8; they are shown escaped.
    const std::string shown = EscapeNonUtf8(text);
    ShowMessage(m_parent, QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
}
