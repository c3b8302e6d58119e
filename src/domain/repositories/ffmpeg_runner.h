#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// One running encoder process: a stream of its output lines, its exit code and a way to stop it.
// Signals arrive on the event loop that started it: every line first, then exactly one of
// exited() or failed().
class FFmpegProcess : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~FFmpegProcess() override = default;

    // Asks the system to end the process; returns at once. Harmless when repeated or after the end.
    virtual void cancel() = 0;

signals:
    // One line of standard output or standard error, without its terminator.
    void lineReceived(const QString &line);
    // The process ended with this code; every line has been delivered before.
    void exited(int exitCode);
    // The process could not be started or its pipes failed; no exited() follows.
    void failed(const QString &message);
};

class FFmpegRunner {
public:
    virtual ~FFmpegRunner() = default;

    // Starts the encoder with the arguments (program excluded) in the background and
    // returns at once; no signal is emitted before the caller's current turn of the event loop ends.
    virtual std::unique_ptr<FFmpegProcess> start(const QStringList &arguments) = 0;
};
