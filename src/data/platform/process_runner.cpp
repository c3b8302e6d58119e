/*
 * Starts external programs and keeps a list of those still running, so that cancel() and the
 * destructor can reach them. start() hands back the live handle, and run() builds on it by turning
 * the handle's two end signals into a future. Those same signals take a run off the list.
 */
#include "data/platform/process_runner.h"

#include <QPromise>

#include <memory>

ProcessRunner::ProcessRunner(QObject *parent) : QObject(parent) {}

ProcessRunner::~ProcessRunner()
{
    // Done while m_runs still exists, because a run that fails here reaches back into it through
    // the lambdas of start().
    cancel();
}

ProcessRun *ProcessRunner::start(const QString &program, const QStringList &arguments, const ProcessOptions &options)
{
    auto *run = new ProcessRun(program, arguments, options, this);
    m_runs.append(run);
    // Connected before the caller's own, so that a caller told of the end no longer counts it.
    connect(run, &ProcessRun::finished, this, [this, run] { m_runs.removeOne(run); });
    connect(run, &ProcessRun::failed, this, [this, run] { m_runs.removeOne(run); });
    return run;
}

QFuture<ProcessResult> ProcessRunner::run(const QString &program, const QStringList &arguments,
                                          const ProcessOptions &options)
{
    auto promise = std::make_shared<QPromise<ProcessResult>>();
    promise->start();
    ProcessRun *run = start(program, arguments, options);
    connect(run, &ProcessRun::finished, run, [promise](const ProcessResult &result) {
        promise->addResult(result);
        promise->finish();
    });
    connect(run, &ProcessRun::failed, run, [promise](const ProcessException &error) {
        promise->setException(std::make_exception_ptr(error));
        promise->finish();
    });
    return promise->future();
}

QFuture<ProcessResult> ProcessRunner::run(const QString &program, const QStringList &arguments,
                                          std::chrono::milliseconds timeLimit)
{
    return run(program, arguments, ProcessOptions{.timeLimit = timeLimit});
}

void ProcessRunner::cancel()
{
    // Walks a copy, since a run that ends during the loop removes itself from m_runs.
    const QList<ProcessRun *> runs = m_runs;
    for (ProcessRun *run : runs)
        run->cancel();
}

int ProcessRunner::runningCount() const
{
    return int(m_runs.size());
}
