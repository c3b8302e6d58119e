#pragma once

#include "core/errors.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class ProcessActivity;
class QTimer;

// What a program that ran to its own end left behind.
struct ProcessResult {
    int exitCode = 0;
    // Ended by a signal or a crash; exitCode is then not the program's own answer.
    bool crashed = false;
    // Empty when the run was asked not to keep it.
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return !crashed && exitCode == 0; }
};

// How a run is watched and what it keeps.
struct ProcessOptions {
    // Ended once it has neither written a byte nor read one for this long: stuck, not slow.
    std::optional<std::chrono::milliseconds> stallLimit;
    // Ended once it has run this long, however busy it is.
    std::optional<std::chrono::milliseconds> timeLimit;
    // A caller that takes standard output as it comes can leave it out of the result, so that
    // megabytes of samples or pictures are never held at once.
    bool keepStandardOutput = true;
    // Standard output is also handed out one line at a time.
    bool splitLines = false;
};

// One program that ProcessRunner started (program and arguments apart, no shell, no standard
// input), from its start to the one report of its end: finished() when it ended on its own,
// whatever its exit code; failed() when it could not start, was ended by a limit or was
// cancelled. The program starts on the next turn of the event loop, so a caller that connects
// right after ProcessRunner::start() misses nothing. The handle deletes itself after its report.
class ProcessRun : public QObject {
    Q_OBJECT
public:
    // How often a running program's read count is looked at.
    static constexpr std::chrono::milliseconds activityPollInterval{std::chrono::seconds(1)};

    ~ProcessRun() override;

    // Kills the program and reports failed() (cancelled) before it returns; nothing is
    // delivered after that. Does nothing once the run has reported its end.
    void cancel();
    // Until the run has reported its end.
    bool isRunning() const;
    // The program's process id while it runs; 0 before and after.
    qint64 processId() const;
    // What the program has read so far as last looked at; -1 while unknown.
    qint64 bytesRead() const;

    // The sentence a cancelled run of the program fails with.
    static ProcessException cancelledError(const QString &program);

signals:
    // Standard output as it arrives: every byte once, in order, all before finished().
    void outputReady(const QByteArray &chunk);
    // With splitLines: each line of standard output without its line ending; an unended last
    // line comes before finished().
    void lineReady(const QByteArray &line);
    // The program's read count has grown.
    void bytesReadChanged(qint64 bytes);
    void finished(const ProcessResult &result);
    void failed(const ProcessException &error);

private:
    friend class ProcessRunner;

    ProcessRun(const QString &program, const QStringList &arguments, const ProcessOptions &options, QObject *parent);

    void launch();
    void onStarted();
    void takeOutput();
    void takeErrors();
    void splitIntoLines(const QByteArray &chunk);
    void watch();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onErrorOccurred(QProcess::ProcessError error);
    void fail(const ProcessException &error);
    void endWatching();
    void releaseProcess();

    QString m_program;
    QStringList m_arguments;
    ProcessOptions m_options;
    QProcess *m_process = nullptr;
    std::unique_ptr<ProcessActivity> m_activity;
    QTimer *m_watch = nullptr;
    QTimer *m_ceiling = nullptr;
    // Since the last byte written or read.
    QElapsedTimer m_sinceProgress;
    qint64 m_bytesRead = -1;
    QByteArray m_output;
    QByteArray m_errors;
    QByteArray m_partialLine;
    bool m_ended = false;
};
