/*
 * Ends a QProcess without waiting for it, leaving its deletion to the event loop.
 */
#include "data/platform/process_reaper.h"

#include <QCoreApplication>
#include <QProcess>

void ProcessReaper::release(QProcess *process, const QObject *listener)
{
    if (!process) return;
    QObject::disconnect(process, nullptr, listener, nullptr);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    QObject *app = QCoreApplication::instance();
    // An object can only take a parent from its own thread, so elsewhere the process keeps the one
    // it has.
    if (app && app->thread() == process->thread()) {
        process->setParent(app);
        // Connected before kill(), so the end cannot come unnoticed.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        // A program that never started sends no finished().
        QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) process->deleteLater();
        });
    }
    process->kill();
}
