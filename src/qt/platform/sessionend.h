#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// The end of the user's session runs closeWindow, which closes the main
// window as its close box does, so that its unload writes the settings: when
// Qt's session manager asks the program to save its data (log-off,
// shut-down), and on SIGTERM, which a session sends to what is still
// running. A SIGTERM that comes before the event loop runs is answered as
// soon as it does. One at a time.
class SessionEnd : public QObject {
    Q_OBJECT

public:
    explicit SessionEnd(std::function<void()> closeWindow);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    void endSession();

    std::function<void()> m_closeWindow;
    QSocketNotifier* m_terminate = nullptr;
};
