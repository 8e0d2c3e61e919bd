#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollBar;
struct SimulationSettings;

// The settings dialog: beta and the step per tick on two scroll bars. It is
// built anew for each opening and stores into the settings only on OK.
class frmOption : public QDialog {
    Q_OBJECT

public:
    explicit frmOption(SimulationSettings& settings, QWidget* parent = nullptr);

    // Controls, named as the program's design names them; element 0 is beta,
    // element 1 the step.
    QGroupBox* fraOpt = nullptr;
    std::array<QLabel*, 2> lblOpt{};
    std::array<QLabel*, 2> lblVar{};
    std::array<QScrollBar*, 2> scbOpt{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void scbOpt_Change(std::int16_t index);
    void scbOpt_Scroll(std::int16_t index);
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void setFocusOrder();
    void showBarValue(std::int16_t index);
    std::string decimalPoint() const;

    SimulationSettings& m_settings;
};
