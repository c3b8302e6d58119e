#pragma once

#include <QObject>

class QSocketNotifier;

// Turns Ctrl-C (SIGINT), SIGTERM, SIGHUP and, on Windows, the console's close events into a signal on
// the event loop, so that a run can be cancelled cleanly instead of being killed mid-clip.
// One instance at a time; it restores the default handling when destroyed. On Windows a closed
// console, a log-off or a shutdown ends the process once the handler returns, so the handler
// holds it (a few seconds at most) until the watcher is destroyed: create it before the event
// loop runs and let it go only after the run has cleaned up.
class CliSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit CliSignalWatcher(QObject *parent = nullptr);
    ~CliSignalWatcher() override;

signals:
    void interrupted();

private:
#ifndef Q_OS_WIN
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
#endif
};
