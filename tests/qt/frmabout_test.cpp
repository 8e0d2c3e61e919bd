/*
 * Exercises the About box as a live Qt dialog: its texts and geometry, the message hidden behind a
 * modified click on the icon, and the ways of closing it. Each case builds its own box on the
 * stack, shows it through ShowActive and then drives it with direct calls or hand-made events. A
 * modal message can hold its caller in a nested event loop, so MessagesDuring arms a timer-driven
 * watcher before the action and returns what it collected afterwards.
 */
#include "forms/frmabout.h"

#include "modalhelper.h"
#include "rowname.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct SeenMessage {
    QString text;
    QString title;
};

// The message boxes that opened while `act` ran, each closed as soon as seen.
std::vector<SeenMessage> MessagesDuring(const std::function<void()>& act)
{
    // Shared with the watcher's callback, which is stored in a timer and runs later from an event
    // loop.
    auto seen = std::make_shared<std::vector<SeenMessage>>();
    // Must come before act(), which may not return until its box is closed. The watcher stops at
    // the first visible modal widget, so the list gets at most one entry.
    WhenModalOpens(
        [seen](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen->push_back({box->text(), box->windowTitle()});
                box->done(QMessageBox::Ok);
            }
        },
        200);
    act();
    // Let the watcher give up, so that it never sees the next case's box.
    QEventLoop wait;
    // The watcher polls every 10 ms and gives up once its count passes 200, at the 21st tick. That
    // is nominally 210 ms, so 300 ms leaves some slack.
    QTimer::singleShot(300, &wait, &QEventLoop::quit);
    wait.exec();
    return *seen;
}

void ShowActive(frmAbout& box)
{
    box.show();
    box.activateWindow();
    // Handles the queued show and activation events, so that geometry and focus are current when
    // the caller looks.
    QApplication::processEvents();
}

TEST(AboutBox, ShowsTheVersionLineAndTheDesignedLayout)
{
    frmAbout box;
    ShowActive(box);
    EXPECT_EQ(box.lblVersion->text(), QStringLiteral("Orvane  Ver 0.7.0"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    EXPECT_FALSE(box.lblCopyright->text().isEmpty());
    EXPECT_LE(box.lblCopyright->fontMetrics().horizontalAdvance(box.lblCopyright->text()),
              box.lblCopyright->width())
        << "the notice fits its label";
    // Offscreen windows have no frame: the client area is the window.
    EXPECT_EQ(box.geometry(), QRect(156, 129, 247, 103));
    // Equal limits mean that the user cannot resize the box.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(box.picIcon->geometry(), QRect(16, 16, 32, 32));
    EXPECT_EQ(box.picIcon->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(box.lblVersion->geometry(), QRect(64, 16, 163, 15));
    EXPECT_EQ(box.lblCopyright->geometry(), QRect(64, 40, 161, 17));
    EXPECT_EQ(box.cmdOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(box.cmdOK->geometry(), QRect(80, 72, 87, 23));
    EXPECT_TRUE(box.cmdOK->isDefault());
}

struct ClickCase {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    bool showsMessage;
};

void PrintTo(const ClickCase& c, std::ostream* os)
{
    *os << c.name;
}

// The modifiers must match exactly: adding Shift to Ctrl+Alt suppresses the message just as
// leaving one of them out does.
const ClickCase kClickCases[] = {
    {"right_with_ctrl_alt", Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, true},
    {"right_with_ctrl_alt_shift", Qt::RightButton,
     Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, false},
    {"right_with_ctrl_only", Qt::RightButton, Qt::ControlModifier, false},
    {"right_with_alt_only", Qt::RightButton, Qt::AltModifier, false},
    {"left_with_ctrl_alt", Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, false},
    {"middle_with_ctrl_alt", Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, false},
};

class AboutIconClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(AboutIconClick, ShowsTheHiddenMessageOnlyForCtrlAltRightClick)
{
    const ClickCase& c = GetParam();
    frmAbout box;
    ShowActive(box);
    const auto seen = MessagesDuring([&] {
        const QPointF at(10, 12);
        // The point lies inside the 32x32 icon. The button is passed twice because, on a press,
        // the set of held buttons includes the one that went down.
        QMouseEvent press(QEvent::MouseButtonPress, at, box.picIcon->mapToGlobal(at), c.button,
                          c.button, c.modifiers);
        QApplication::sendEvent(box.picIcon, &press);
    });
    if (c.showsMessage) {
        // Stops the case here if nothing was seen, since seen[0] would then be out of range.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, QStringLiteral("Quillon"));
        EXPECT_EQ(seen[0].title, QStringLiteral("Orvane"));
    } else {
        EXPECT_TRUE(seen.empty());
    }
    EXPECT_TRUE(box.isVisible()) << "the About box stays open behind the message";
}

INSTANTIATE_TEST_SUITE_P(Clicks, AboutIconClick, ::testing::ValuesIn(kClickCases),
                         RowName());

TEST(AboutBox, EnterEscapeAndOkEachCloseIt)
{
    struct Row {
        const char* name;
        int key; // 0: click OK
    };
    const Row rows[] = {{"enter", Qt::Key_Return}, {"escape", Qt::Key_Escape}, {"ok", 0}};
    for (const Row& row : rows) {
        frmAbout box;
        ShowActive(box);
        ASSERT_TRUE(box.isVisible()) << row.name;
        if (row.key == 0) {
            box.cmdOK->click();
        } else {
            // Keys go where a keyboard would send them, or to the box if nothing has the focus. A
            // key press that a child ignores travels up to its parent, so the dialog can still
            // react.
            QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &box;
            QKeyEvent press(QEvent::KeyPress, row.key, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
        }
        EXPECT_FALSE(box.isVisible()) << row.name;
    }
}

} // namespace
