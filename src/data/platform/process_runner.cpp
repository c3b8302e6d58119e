#include "data/platform/process_runner.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPromise>
#include <QTimer>

struct ProcessRunner::Run {
    QPromise<ProcessResult> promise;
    QPointer<QProcess> process;
    QString program;
    bool timedOut = false;
    bool cancelled = false;
    bool settled = false;
};

namespace {

QString programName(const QString &program)
{
    return QFileInfo(program).fileName();
}

} // namespace

ProcessRunner::ProcessRunner(QObject *parent) : QObject(parent) {}

ProcessRunner::~ProcessRunner()
{
    const auto runs = m_runs;
    for (const std::shared_ptr<Run> &run : runs) {
        run->cancelled = true;
        if (QProcess *process = run->process; process && process->state() != QProcess::NotRunning) {
            // Ended without blocking the event loop: the application reaps it once it is gone.
            process->disconnect(this);
            QObject *app = QCoreApplication::instance();
            if (app && app->thread() == process->thread()) {
                process->setParent(app);
                connect(process, &QProcess::finished, process, &QObject::deleteLater);
            }
            process->kill();
        }
        if (!run->settled) {
            run->settled = true;
            run->promise.setException(std::make_exception_ptr(ProcessException(
                ProcessException::Kind::cancelled, tr("%1 was stopped.").arg(programName(run->program)))));
            run->promise.finish();
        }
    }
}

QFuture<ProcessResult> ProcessRunner::run(const QString &program, const QStringList &arguments,
                                          std::chrono::milliseconds timeLimit)
{
    auto run = std::make_shared<Run>();
    run->program = program;
    run->promise.start();
    QFuture<ProcessResult> future = run->promise.future();

    auto *process = new QProcess(this);
    run->process = process;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    m_runs.append(run);

    auto *limit = new QTimer(process);
    limit->setSingleShot(true);
    limit->setInterval(timeLimit);
    connect(limit, &QTimer::timeout, this, [run] {
        if (!run->process || run->process->state() == QProcess::NotRunning) return;
        run->timedOut = true;
        run->process->kill();
    });
    connect(process, &QProcess::started, limit, qOverload<>(&QTimer::start));
    connect(process, &QProcess::finished, this, [this, run] { settle(run); });
    connect(process, &QProcess::errorOccurred, this, [this, run](QProcess::ProcessError error) {
        // Every other error is followed by finished().
        if (error == QProcess::FailedToStart) settle(run);
    });
    process->start();
    return future;
}

void ProcessRunner::settle(const std::shared_ptr<Run> &run)
{
    m_runs.removeAll(run);
    QProcess *process = run->process;
    if (run->settled || !process) return;
    run->settled = true;
    process->disconnect(this);
    process->deleteLater();

    const QString name = programName(run->program);
    if (run->cancelled) {
        run->promise.setException(std::make_exception_ptr(
            ProcessException(ProcessException::Kind::cancelled, tr("%1 was stopped.").arg(name))));
    } else if (run->timedOut) {
        run->promise.setException(std::make_exception_ptr(ProcessException(
            ProcessException::Kind::timedOut, tr("%1 did not answer in time and was stopped.").arg(name))));
    } else if (process->error() == QProcess::FailedToStart) {
        run->promise.setException(std::make_exception_ptr(
            ProcessException(ProcessException::Kind::failedToStart, tr("%1 could not be started.").arg(name),
                             QDir::toNativeSeparators(run->program) + QStringLiteral(": ") + process->errorString())));
    } else {
        ProcessResult result;
        result.exitCode = process->exitCode();
        result.crashed = process->exitStatus() == QProcess::CrashExit;
        result.standardOutput = process->readAllStandardOutput();
        result.standardError = process->readAllStandardError();
        run->promise.addResult(result);
    }
    run->promise.finish();
}

void ProcessRunner::cancel()
{
    const auto runs = m_runs;
    for (const std::shared_ptr<Run> &run : runs) {
        if (!run->process) continue;
        run->cancelled = true;
        if (run->process->state() == QProcess::NotRunning)
            settle(run);
        else
            run->process->kill(); // finished() follows and settles the run

    }
}

int ProcessRunner::runningCount() const
{
    return int(m_runs.size());
}
