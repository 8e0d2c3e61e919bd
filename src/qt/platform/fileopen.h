#pragma once

#include "shared/interfaces.h"

#include <string>

class QWidget;

// The open-file dialog for scene files: modal, owned by the main window,
// starting in the executable's folder with the one filter for all files. A
// typed name that does not exist is accepted; opening it then fails. The
// chosen file is taken as a URL, which keeps a name that is not UTF-8.
class SceneFileDialog : public FileChooser {
public:
    SceneFileDialog(QWidget* owner, std::string initialDirectory);
    std::optional<std::string> chooseFile() override;

private:
    QWidget* m_owner;
    std::string m_initialDirectory;
};
