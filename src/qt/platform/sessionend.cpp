#include "platform/sessionend.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <cassert>
#include <csignal>
#include <utility>

#ifdef __unix__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef __unix__
// A signal handler may only write to a pipe: the event loop reads the other
// end and closes the window on the program's own thread.
int terminatePipe[2] = {-1, -1};
struct sigaction previousTerminate {};

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(terminatePipe[1], &byte, 1);
}
#endif

} // namespace

SessionEnd::SessionEnd(std::function<void()> closeWindow) : m_closeWindow(std::move(closeWindow))
{
#if QT_CONFIG(sessionmanager)
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &SessionEnd::endSession);
#endif
#ifdef __unix__
    assert(terminatePipe[0] < 0 && "one SessionEnd at a time");
    if (pipe2(terminatePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the session's manager still ends it in order
    m_terminate = new QSocketNotifier(terminatePipe[0], QSocketNotifier::Read, this);
    connect(m_terminate, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        while (read(terminatePipe[0], &byte, 1) > 0) {
        }
        endSession();
    });
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerminate);
#endif
}

SessionEnd::~SessionEnd()
{
#ifdef __unix__
    if (m_terminate == nullptr)
        return;
    sigaction(SIGTERM, &previousTerminate, nullptr);
    delete m_terminate;
    close(terminatePipe[0]);
    close(terminatePipe[1]);
    terminatePipe[0] = terminatePipe[1] = -1;
#endif
}

void SessionEnd::endSession()
{
    m_closeWindow();
}
