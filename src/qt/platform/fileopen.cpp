#include "platform/fileopen.h"

#include "platform/fileurl.h"

#include "ui/uitext.h"

#include <QFileDialog>
#include <QFileSystemModel>

SceneFileDialog::SceneFileDialog(QWidget* owner, std::string initialDirectory)
    : m_owner(owner)
    , m_initialDirectory(std::move(initialDirectory))
{
}

std::optional<std::string> SceneFileDialog::chooseFile()
{
    QFileDialog dialog(m_owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectoryUrl(FileUrlFromPath(m_initialDirectory));
    dialog.setNameFilter(QString::fromUtf8(kSceneFilterText));
    // kSceneFilterPattern, "*.*", stands for every file, also one without an
    // extension; Qt's own dialog would read it literally, so its model is
    // told to show them all.
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        model->setNameFilters({QStringLiteral("*")});
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    return PathOfFileUrl(dialog.selectedUrls().constFirst());
}
