#pragma once

#include <QDialog>

#include <cstdint>

class QEvent;
class QLabel;
class QPushButton;

// The About box: the icon, the version line and the notice. It is built
// for each opening and destroyed when it closes.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Controls, named as the program's design names them.
    QLabel* picIcon = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QPushButton* cmdOK = nullptr;

    void Form_Load();
    void cmdOK_Click();
    // Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt held.
    void picIcon_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
};
