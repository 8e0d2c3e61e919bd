#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Runs `act` on the modal widget once it is open. If that widget is still
// open a while later (the action did not close it), it is rejected, so that a
// failing test never hangs. The poll belongs to the application, so that a
// test in which no modal widget opens leaves nothing behind.
inline void WhenModalOpens(std::function<void(QWidget*)> act, int fallbackMs = 3000)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, act = std::move(act), fallbackMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            QPointer<QWidget> opened(modal);
            act(modal);
            QTimer::singleShot(fallbackMs, [opened] {
                if (auto* dialog = qobject_cast<QDialog*>(opened.data()); dialog && dialog->isVisible())
                    dialog->reject();
            });
            return;
        }
        *waited += 10;
        if (*waited > fallbackMs) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}
