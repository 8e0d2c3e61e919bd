#pragma once

#include "shared/interfaces.h"
#include "wingui/winapi.h"

#include <string>
#include <vector>

// The system's open-file dialog for scene files, owned by the main window
// and starting in the executable's folder, with the one filter entry for all
// files. A typed name that does not exist is accepted; opening it fails.
class SceneFileDialog : public FileChooser {
public:
    SceneFileDialog(HWND owner, std::string initialDirectory);

    std::optional<std::string> chooseFile() override;

    // The filter as the dialog takes it: description, NUL, pattern, NUL, NUL.
    static std::wstring FilterText();

private:
    HWND m_owner;
    std::wstring m_initialDirectory;
};
