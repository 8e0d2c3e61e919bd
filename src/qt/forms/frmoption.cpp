#include "forms/frmoption.h"

#include "platform/appicon.h"
#include "platform/uitable.h"
#include "settings/optionscale.h"
#include "shared/sharedstate.h"
#include "ui/frmoptionui.h"

#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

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

} // namespace

frmOption::frmOption(SimulationSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    createControls();
    Form_Load();
}

void frmOption::createControls()
{
    setWindowTitle(ToQString(kFrmOptionForm.caption));
    setWindowIcon(AppIcon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kFrmOptionForm.client.width, kFrmOptionForm.client.height);

    const ControlRow& frame = FrmOptionControl("fraOpt");
    fraOpt = new QGroupBox(ToQString(frame.caption), this);
    fraOpt->setGeometry(ToQRect(frame.place));
    // The caption sits on the frame line, as the rows' places inside assume;
    // some styles put it above the line, into the first row.
    fraOpt->setObjectName(QStringLiteral("fraOpt"));
    fraOpt->setStyleSheet(QStringLiteral(
        "QGroupBox#fraOpt { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
        "QGroupBox#fraOpt::title { subcontrol-origin: margin; left: 7px; padding: 0 2px; }"));
    for (std::size_t i = 0; i < kOptionBarRanges.size(); ++i) {
        const auto index = static_cast<std::int16_t>(i);
        const ControlRow& caption = FrmOptionControl("lblOpt", index);
        lblOpt[i] = new QLabel(ToQString(caption.caption), fraOpt);
        lblOpt[i]->move(caption.place.left, caption.place.top);
        lblOpt[i]->adjustSize();

        lblVar[i] = new QLabel(fraOpt);
        lblVar[i]->setGeometry(ToQRect(FrmOptionControl("lblVar", index).place));
        lblVar[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

        scbOpt[i] = new HorizontalScrollBar(fraOpt);
        scbOpt[i]->setGeometry(ToQRect(FrmOptionControl("scbOpt", index).place));
        scbOpt[i]->setRange(kOptionBarRanges[i].minimum, kOptionBarRanges[i].maximum);
        scbOpt[i]->setSingleStep(kBarSmallChange);
        scbOpt[i]->setPageStep(kBarLargeChange);
        scbOpt[i]->setFocusPolicy(Qt::StrongFocus);
        connect(scbOpt[i], &QScrollBar::valueChanged, this, [this, index] { scbOpt_Change(index); });
        connect(scbOpt[i], &QScrollBar::sliderMoved, this, [this, index] { scbOpt_Scroll(index); });
    }

    // Neither button is the default: Enter presses only the focused one.
    const auto makeButton = [this](const ControlRow& design, void (frmOption::*handler)()) {
        auto* button = new QPushButton(ToQString(design.caption), this);
        button->setGeometry(ToQRect(design.place));
        button->setAutoDefault(false);
        button->setDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    cmdOK = makeButton(FrmOptionControl("cmdOK"), &frmOption::cmdOK_Click);
    cmdCancel = makeButton(FrmOptionControl("cmdCancel"), &frmOption::cmdCancel_Click);

    setFocusOrder();
}

// The design's focus order, first control first; the first has the focus.
void frmOption::setFocusOrder()
{
    const std::array<std::pair<QWidget*, const ControlRow*>, 4> controls{{
        {cmdOK, &FrmOptionControl("cmdOK")},
        {cmdCancel, &FrmOptionControl("cmdCancel")},
        {scbOpt[0], &FrmOptionControl("scbOpt", 0)},
        {scbOpt[1], &FrmOptionControl("scbOpt", 1)},
    }};
    auto order = controls;
    std::ranges::sort(order, {}, [](const auto& c) { return c.second->focusOrder; });
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1].first, order[i].first);
    order.front().first->setFocus();
}

void frmOption::Form_Load()
{
    const OptionBars bars = OptionFormLoad(m_settings, decimalPoint());
    for (std::size_t i = 0; i < scbOpt.size(); ++i) {
        scbOpt[i]->setMaximum(kOptionBarRanges[i].maximum);
        scbOpt[i]->setValue(bars.positions[i]);
        lblVar[i]->setText(QString::fromStdString(bars.labels[i]));
    }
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
    const auto i = static_cast<std::size_t>(index);
    lblVar[i]->setText(
        QString::fromStdString(BarLabelText(index, scbOpt[i]->value(), decimalPoint())));
}

std::string frmOption::decimalPoint() const
{
    return QLocale().decimalPoint().toStdString();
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
