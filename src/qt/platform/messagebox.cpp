#include "platform/messagebox.h"

#include "app/appinfo.h"

#include <QMessageBox>

void ShowMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void MessageBoxSink::showMessage(std::string_view text)
{
    ShowMessage(m_parent, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
