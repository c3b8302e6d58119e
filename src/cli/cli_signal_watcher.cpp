#include "cli/cli_signal_watcher.h"

#include <QMetaObject>
#include <QPointer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
// The console handler runs on a thread of its own; it only queues a call to the event loop.
QPointer<CliSignalWatcher> g_watcher;

// Set once the run has cleaned up (the watcher goes when the event loop has ended). Never closed:
// a handler thread may still wait on it while the process exits.
HANDLE g_cleanedUp = nullptr;

// Windows ends the process as soon as the handler returns from a close, log-off or shutdown
// event, and after about 5 s in any case: the handler waits a little less for the clean-up.
constexpr DWORD kCloseGraceMs = 4500;

BOOL WINAPI consoleHandler(DWORD type)
{
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (CliSignalWatcher *watcher = g_watcher.data())
            QMetaObject::invokeMethod(watcher, &CliSignalWatcher::interrupted, Qt::QueuedConnection);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (CliSignalWatcher *watcher = g_watcher.data()) {
            QMetaObject::invokeMethod(watcher, &CliSignalWatcher::interrupted, Qt::QueuedConnection);
            if (g_cleanedUp) WaitForSingleObject(g_cleanedUp, kCloseGraceMs);
        }
        return TRUE;
    default: return FALSE;
    }
}
#else
// A signal handler may only do async-signal-safe work: it writes one byte into a pipe that
// the event loop watches (the self-pipe trick).
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}
#endif

} // namespace

CliSignalWatcher::CliSignalWatcher(QObject *parent) : QObject(parent)
{
#ifdef Q_OS_WIN
    if (!g_cleanedUp) g_cleanedUp = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (g_cleanedUp) ResetEvent(g_cleanedUp);
    g_watcher = this;
    SetConsoleCtrlHandler(consoleHandler, TRUE);
#else
    if (::pipe(g_pipe) != 0) return;
    for (int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC); // the encoder processes must not inherit the pipe
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CliSignalWatcher::readPipe);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // A closed terminal ends the run the same way, so the temporary files still go.
    ::sigaction(SIGHUP, &action, nullptr);
#endif
}

CliSignalWatcher::~CliSignalWatcher()
{
#ifdef Q_OS_WIN
    g_watcher = nullptr;
    // Lets a waiting close event's handler return, and so the process end, now that the run has
    // cleaned up. Done before removing the handler, which may wait for running handlers.
    if (g_cleanedUp) SetEvent(g_cleanedUp);
    SetConsoleCtrlHandler(consoleHandler, FALSE);
#else
    if (!m_notifier) return;
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
#endif
}

#ifndef Q_OS_WIN
void CliSignalWatcher::readPipe()
{
    char buffer[16];
    bool any = false;
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0)
        any = true;
    if (any) emit interrupted();
}
#endif
