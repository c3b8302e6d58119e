#pragma once

class QObject;
class QProcess;

// Takes a program down without blocking the event loop: it is killed and the application reaps
// it once it is gone, so no signal of it reaches an object that is going away.
class ProcessReaper {
public:
    ProcessReaper() = delete;

    // Cuts the process's connections to the listener, then deletes a program that has ended and
    // kills one that runs. Without an application the process stays with its parent, whose end
    // waits the moment a kill takes.
    static void release(QProcess *process, const QObject *listener);
};
