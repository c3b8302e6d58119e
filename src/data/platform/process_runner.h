#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// What a program that ran to its own end left behind.
struct ProcessResult {
    int exitCode = 0;
    // Ended by a signal or a crash; exitCode is then not the program's own answer.
    bool crashed = false;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return !crashed && exitCode == 0; }
};

// The one way to run a short external program to its end: the probe, the encoder trial, the
// free-space query and the preview still. Every run has a time limit, and cancel() ends every
// program this runner has running. A program still running when the runner goes is killed.
class ProcessRunner : public QObject {
    Q_OBJECT
public:
    // A probe or a trial encode that takes longer than this is stuck, not slow.
    static constexpr std::chrono::milliseconds toolTimeLimit{std::chrono::seconds(30)};

    explicit ProcessRunner(QObject *parent = nullptr);
    ~ProcessRunner() override;

    // Starts the program with the arguments (no shell) and no standard input. The future fails
    // with ProcessException when the program cannot start, runs past the limit or is cancelled.
    QFuture<ProcessResult> run(const QString &program, const QStringList &arguments,
                               std::chrono::milliseconds timeLimit = toolTimeLimit);
    // Ends every program this runner has running; their futures fail as cancelled. Returns at once.
    void cancel();
    int runningCount() const;

private:
    struct Run;

    void settle(const std::shared_ptr<Run> &run);

    QList<std::shared_ptr<Run>> m_runs;
};
