#include "forms/frmoption.h"

#include "platform/appicon.h"
#include "settings/optionscale.h"
#include "shared/sharedstate.h"

#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>

#include <array>
#include <string>

namespace {

// QScrollBar turns its controls round so that a vertical bar scrolls the
// way the arrow points; that also turns a horizontal bar's Left and Right
// round. Here Right moves towards the maximum, as the thumb does on screen.
class HorizontalScrollBar : public QScrollBar {
public:
    explicit HorizontalScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
            const bool towardsMaximum = (event->key() == Qt::Key_Right) != isRightToLeft();
            triggerAction(towardsMaximum ? SliderSingleStepAdd : SliderSingleStepSub);
            event->accept();
            return;
        }
        QScrollBar::keyPressEvent(event);
    }
};

struct BarRow {
    const char* caption;
    int top;
    int minimum;
    int maximum;
};

// Places in pixels of the frame; the frame and the buttons in the client area.
constexpr std::array<BarRow, 2> kRows{{
    {"β :", 16, kBetaBarMinimum, kBetaBarMaximum},
    {"dx :", 48, kStepBarMinimum, kStepBarMaximum},
}};

} // namespace

frmOption::frmOption(SimulationSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    createControls();
    connectHandlers();
    Form_Load();
}

void frmOption::createControls()
{
    setWindowTitle(QStringLiteral("設定"));
    setWindowIcon(AppIcon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(296, 142);

    fraOpt = new QGroupBox(QStringLiteral("値の設定"), this);
    fraOpt->setGeometry(16, 16, 241, 73);
    // The caption sits on the frame line, as the rows' places inside assume;
    // some styles put it above the line, into the first row.
    fraOpt->setObjectName(QStringLiteral("fraOpt"));
    fraOpt->setStyleSheet(QStringLiteral(
        "QGroupBox#fraOpt { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
        "QGroupBox#fraOpt::title { subcontrol-origin: margin; left: 7px; padding: 0 2px; }"));
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const BarRow& row = kRows[i];
        lblOpt[i] = new QLabel(QString::fromUtf8(row.caption), fraOpt);
        lblOpt[i]->move(24, row.top);
        lblOpt[i]->adjustSize();

        lblVar[i] = new QLabel(fraOpt);
        lblVar[i]->setGeometry(56, row.top, 41, 17);
        lblVar[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

        scbOpt[i] = new HorizontalScrollBar(fraOpt);
        scbOpt[i]->setGeometry(112, row.top, 113, 17);
        scbOpt[i]->setRange(row.minimum, row.maximum);
        scbOpt[i]->setSingleStep(kBarSmallChange);
        scbOpt[i]->setPageStep(kBarLargeChange);
        scbOpt[i]->setFocusPolicy(Qt::StrongFocus);
    }

    // Neither button is the default: Enter presses only the focused one.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(56, 104, 81, 25);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setGeometry(160, 104, 81, 25);
    for (QPushButton* button : {cmdOK, cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, scbOpt[0]);
    setTabOrder(scbOpt[0], scbOpt[1]);
    cmdOK->setFocus();
}

void frmOption::connectHandlers()
{
    for (std::size_t i = 0; i < scbOpt.size(); ++i) {
        const auto index = static_cast<std::int16_t>(i);
        connect(scbOpt[i], &QScrollBar::valueChanged, this, [this, index] { scbOpt_Change(index); });
        connect(scbOpt[i], &QScrollBar::sliderMoved, this, [this, index] { scbOpt_Scroll(index); });
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmOption::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOption::cmdCancel_Click);
}

void frmOption::Form_Load()
{
    scbOpt[0]->setMaximum(kBetaBarMaximum);
    scbOpt[1]->setMaximum(kStepBarMaximum);

    scbOpt[0]->setValue(BetaBarPosition(m_settings.Beta));
    showBarValue(0);

    // A step of 0 from the settings file lies below the bar's minimum: the
    // bar stands at 1 while the label shows 0 until the bar is moved.
    const int stepPosition = StepBarPosition(m_settings.StepDx);
    scbOpt[1]->setValue(stepPosition);
    lblVar[1]->setText(QString::fromStdString(StepLabelText(stepPosition)));
}

void frmOption::scbOpt_Change(std::int16_t index)
{
    showBarValue(index);
}

void frmOption::scbOpt_Scroll(std::int16_t index)
{
    showBarValue(index);
}

void frmOption::showBarValue(std::int16_t index)
{
    const int position = scbOpt[static_cast<std::size_t>(index)]->value();
    const std::string text = index == 0
        ? BetaLabelText(position, QLocale().decimalPoint().toStdString())
        : StepLabelText(position);
    lblVar[static_cast<std::size_t>(index)]->setText(QString::fromStdString(text));
}

void frmOption::cmdOK_Click()
{
    StoreBarPositions(m_settings, scbOpt[0]->value(), scbOpt[1]->value());
    accept();
}

void frmOption::cmdCancel_Click()
{
    reject();
}

void frmOption::keyPressEvent(QKeyEvent* event)
{
    // The dialog has no cancel button: Escape leaves it open. The close box
    // still rejects it through closeEvent.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    // Without a default button Enter reaches the dialog; it presses the
    // focused button, and nothing when a bar has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
