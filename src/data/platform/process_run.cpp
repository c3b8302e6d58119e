/*
 * Runs one program on the event loop and turns its signals and two timers into at most one report.
 * Output and a polled read count both restart one progress clock, and watch() ends the program
 * when that clock passes the stall limit. A program that ends by itself goes through onFinished(),
 * the other endings through fail(). Both call endWatching() before they report, which sets
 * m_ended, stops the timers and lets the process go. A listener may cancel from inside a signal,
 * so handlers look at m_ended again after emitting.
 */
#include "data/platform/process_run.h"

#include "data/platform/process_activity.h"
#include "data/platform/process_reaper.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace std::chrono;

namespace {

QString programName(const QString &program)
{
    // Messages show the file name alone: "/usr/bin/ffprobe" becomes "ffprobe".
    return QFileInfo(program).fileName();
}

} // namespace

ProcessRun::ProcessRun(const QString &program, const QStringList &arguments, const ProcessOptions &options,
                       QObject *parent)
    : QObject(parent), m_program(program), m_arguments(arguments), m_options(options)
{
    QTimer::singleShot(0, this, &ProcessRun::launch);
}

ProcessRun::~ProcessRun()
{
    // Deleting a run early still kills its program, but sends no report.
    releaseProcess();
}

ProcessException ProcessRun::cancelledError(const QString &program)
{
    return ProcessException(ProcessException::Kind::cancelled, tr("%1 was stopped.").arg(programName(program)));
}

void ProcessRun::launch()
{
    // A run cancelled before this turn of the event loop never starts its program.
    if (m_ended) return;
    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments(m_arguments);
    // A program that asks for input reads an end of file instead of waiting for an answer.
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::started, this, &ProcessRun::onStarted);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ProcessRun::takeOutput);
    connect(m_process, &QProcess::readyReadStandardError, this, &ProcessRun::takeErrors);
    connect(m_process, &QProcess::finished, this, &ProcessRun::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &ProcessRun::onErrorOccurred);
    m_process->start();
}

void ProcessRun::onStarted()
{
    m_activity = std::make_unique<ProcessActivity>(m_process->processId());
    // The first count is only the baseline that watch() compares with.
    if (const std::optional<quint64> bytes = m_activity->bytesRead()) m_bytesRead = qint64(*bytes);
    m_sinceProgress.start();

    m_watch = new QTimer(this);
    // A short stall limit is looked at often enough to end the program close to it.
    milliseconds interval = activityPollInterval;
    // A quarter of the limit, held between 1 ms and the usual interval: 2000 ms is looked at every
    // 500 ms, 10 s every second.
    if (m_options.stallLimit) interval = std::clamp(*m_options.stallLimit / 4, milliseconds(1), interval);
    m_watch->setInterval(interval);
    connect(m_watch, &QTimer::timeout, this, &ProcessRun::watch);
    m_watch->start();

    if (m_options.timeLimit) {
        // Unlike the progress clock, this timer is not restarted by output or reads.
        m_ceiling = new QTimer(this);
        m_ceiling->setSingleShot(true);
        m_ceiling->setInterval(*m_options.timeLimit);
        connect(m_ceiling, &QTimer::timeout, this, [this] {
            fail(ProcessException(ProcessException::Kind::timedOut,
                                  tr("%1 did not answer in time and was stopped.").arg(programName(m_program))));
        });
        m_ceiling->start();
    }
}

void ProcessRun::takeOutput()
{
    if (m_ended || !m_process) return;
    const QByteArray chunk = m_process->readAllStandardOutput();
    if (chunk.isEmpty()) return;
    // Output counts as progress even when it is not kept.
    m_sinceProgress.restart();
    if (m_options.keepStandardOutput) m_output += chunk;
    emit outputReady(chunk);
    if (m_options.splitLines && !m_ended) splitIntoLines(chunk);
}

void ProcessRun::takeErrors()
{
    if (m_ended || !m_process) return;
    const QByteArray chunk = m_process->readAllStandardError();
    if (chunk.isEmpty()) return;
    m_sinceProgress.restart();
    m_errors += chunk;
}

void ProcessRun::splitIntoLines(const QByteArray &chunk)
{
    qsizetype from = 0;
    for (qsizetype end = chunk.indexOf('\n'); end >= 0; end = chunk.indexOf('\n', from)) {
        // A line may span chunks: "a\nb" followed by "c\n" gives "a", then "bc". The carriage
        // return is cut only from the joined line, so it may arrive in an earlier chunk than its
        // line feed.
        QByteArray line = std::exchange(m_partialLine, {}) + chunk.sliced(from, end - from);
        if (line.endsWith('\r')) line.chop(1);
        from = end + 1;
        emit lineReady(line);
        if (m_ended) return;
    }
    m_partialLine += chunk.sliced(from);
}

void ProcessRun::watch()
{
    if (m_ended || !m_process) return;
    // With no count to be had, the last one stays and the clock runs on, so only output can then
    // hold off the stall limit.
    if (const std::optional<quint64> bytes = m_activity->bytesRead(); bytes && qint64(*bytes) != m_bytesRead) {
        m_bytesRead = qint64(*bytes);
        m_sinceProgress.restart();
        emit bytesReadChanged(m_bytesRead);
        if (m_ended) return;
    }
    if (m_options.stallLimit && m_sinceProgress.hasExpired(m_options.stallLimit->count())) {
        // Rounded up, so a limit of 200 ms reads as 1 second and not as 0; 1500 ms reads as 2.
        const int seconds = int(ceil<std::chrono::seconds>(*m_options.stallLimit).count());
        const QString message = seconds == 1
                                    ? tr("%1 made no progress for %n second and was stopped.", nullptr, seconds)
                                    : tr("%1 made no progress for %n seconds and was stopped.", nullptr, seconds);
        fail(ProcessException(ProcessException::Kind::timedOut, message.arg(programName(m_program))));
    }
}

void ProcessRun::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_ended) return;
    // Whatever the pipes still hold comes out before the end is reported.
    takeOutput();
    takeErrors();
    if (m_ended) return;
    if (m_options.splitLines && !m_partialLine.isEmpty()) {
        QByteArray line = std::exchange(m_partialLine, {});
        if (line.endsWith('\r')) line.chop(1);
        emit lineReady(line);
        if (m_ended) return;
    }
    ProcessResult result;
    result.exitCode = exitCode;
    result.crashed = status == QProcess::CrashExit;
    result.standardOutput = std::exchange(m_output, {});
    result.standardError = std::exchange(m_errors, {});
    // Ended before the signal goes out, so a listener that calls cancel() now causes no second
    // report.
    endWatching();
    // A listener may delete the run outright; the guarded pointer then turns null and
    // deleteLater() is skipped.
    const QPointer<ProcessRun> self(this);
    emit finished(result);
    if (self) deleteLater();
}

void ProcessRun::onErrorOccurred(QProcess::ProcessError error)
{
    // Every other error is followed by finished().
    if (error != QProcess::FailedToStart || m_ended) return;
    // The error text is taken here because fail() lets go of the process before it reports.
    fail(ProcessException(ProcessException::Kind::failedToStart,
                          tr("%1 could not be started.").arg(programName(m_program)),
                          QDir::toNativeSeparators(m_program) + QStringLiteral(": ") + m_process->errorString()));
}

void ProcessRun::cancel()
{
    if (!m_ended) fail(cancelledError(m_program));
}

void ProcessRun::fail(const ProcessException &error)
{
    endWatching();
    m_output.clear();
    m_errors.clear();
    m_partialLine.clear();
    const QPointer<ProcessRun> self(this);
    emit failed(error);
    if (self) deleteLater();
}

void ProcessRun::endWatching()
{
    m_ended = true;
    if (m_watch) m_watch->stop();
    // The time limit's handler does not look at m_ended, so stopping the timer is what prevents a
    // late failure.
    if (m_ceiling) m_ceiling->stop();
    m_activity.reset();
    releaseProcess();
}

void ProcessRun::releaseProcess()
{
    // The member is cleared first, so a second call, such as the destructor's after a report,
    // passes null and does nothing.
    ProcessReaper::release(std::exchange(m_process, nullptr), this);
}

bool ProcessRun::isRunning() const
{
    return !m_ended;
}

qint64 ProcessRun::processId() const
{
    return m_process ? m_process->processId() : 0;
}

qint64 ProcessRun::bytesRead() const
{
    return m_bytesRead;
}
