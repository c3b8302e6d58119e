#pragma once

#include "data/platform/process_run.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

// The one way to run an external program to its end: the probe, the key frame scan, the encoder
// trial, the free-space query and the preview still. Every run is watched by a limit of its
// options, and cancel() ends every program this runner has running. A program still running when
// the runner goes is killed.
class ProcessRunner : public QObject {
    Q_OBJECT
public:
    // A trial encode or a system query that takes longer than this is stuck, not slow.
    static constexpr std::chrono::milliseconds toolTimeLimit{std::chrono::seconds(30)};
    // A program that reads media may take as long as the file and the disk need, but one that has
    // neither written nor read a byte for this long is stuck: longer than a sleeping disk or a
    // network share takes to wake up, short enough that a stuck probe does not keep the user
    // waiting much longer than the old fixed limit did.
    static constexpr std::chrono::milliseconds toolStallLimit{std::chrono::seconds(30)};

    explicit ProcessRunner(QObject *parent = nullptr);
    ~ProcessRunner() override;

    // Starts the program; the handle reports its output as it comes and its end. The handle
    // belongs to this runner and deletes itself once it has reported its end.
    ProcessRun *start(const QString &program, const QStringList &arguments, const ProcessOptions &options);
    // Runs the program to its end and collects its output. The future fails with ProcessException
    // when the program cannot start, runs past a limit or is cancelled.
    QFuture<ProcessResult> run(const QString &program, const QStringList &arguments, const ProcessOptions &options);
    // The same with only an overall time limit.
    QFuture<ProcessResult> run(const QString &program, const QStringList &arguments,
                               std::chrono::milliseconds timeLimit = toolTimeLimit);
    // Ends every program this runner has running; each fails as cancelled before this returns.
    void cancel();
    int runningCount() const;

private:
    QList<ProcessRun *> m_runs;
};
