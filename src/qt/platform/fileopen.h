#pragma once

#include "shared/interfaces.h"

#include <QString>

class QWidget;

// The open-file dialog for scene files: modal, owned by the main window,
// starting in the executable's folder with the one filter for all files. A
// typed name that does not exist is accepted; opening it then fails.
class SceneFileDialog : public FileChooser {
public:
    SceneFileDialog(QWidget* owner, QString initialDirectory);
    std::optional<std::string> chooseFile() override;

private:
    QWidget* m_owner;
    QString m_initialDirectory;
};
