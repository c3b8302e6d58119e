#include "data/platform/native_ffmpeg_process.h"

#include "data/platform/process_reaper.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

#ifndef Q_OS_WIN
// How long an encoder may take to finish its file after the polite request before it is killed.
constexpr int terminateGraceMs = 3000;
#endif

// What a run that was cancelled before the program started reports, the same as a killed one.
constexpr int notStartedExitCode = -1;

} // namespace

NativeFFmpegProcess::NativeFFmpegProcess(const QString &program, const QStringList &arguments, QObject *parent)
    : FFmpegProcess(parent), m_program(program), m_arguments(arguments), m_process(new QProcess(this))
{
    m_process->setProgram(m_program);
    m_process->setArguments(m_arguments);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // ffmpeg reads key presses from its input; give it none.
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, [this] { readChannel(QProcess::StandardOutput); });
    connect(m_process, &QProcess::readyReadStandardError, this, [this] { readChannel(QProcess::StandardError); });
    connect(m_process, &QProcess::finished, this, &NativeFFmpegProcess::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &NativeFFmpegProcess::onErrorOccurred);
    connect(m_process, &QProcess::started, this, [this] {
        if (m_cancelRequested) terminateProcess();
    });
    // The caller connects to our signals after start() returns; nothing may happen before.
    QTimer::singleShot(0, this, &NativeFFmpegProcess::launch);
}

NativeFFmpegProcess::~NativeFFmpegProcess()
{
    // Dropped while the program runs: no signal may reach this half-destroyed object.
    ProcessReaper::release(m_process, this);
}

void NativeFFmpegProcess::cancel()
{
    m_cancelRequested = true;
    if (m_ended) return;
    // A program still starting is ended as soon as it has started; one not yet launched never is.
    if (m_process->state() == QProcess::Running) terminateProcess();
}

void NativeFFmpegProcess::launch()
{
    if (m_cancelRequested) {
        m_ended = true;
        emit exited(notStartedExitCode);
        return;
    }
    m_process->start();
}

void NativeFFmpegProcess::readChannel(QProcess::ProcessChannel channel)
{
    QStringList lines;
    if (channel == QProcess::StandardOutput)
        splitInto(m_stdout, m_stdout.decoder.decode(m_process->readAllStandardOutput()), lines);
    else
        splitInto(m_stderr, m_stderr.decoder.decode(m_process->readAllStandardError()), lines);
    deliver(lines);
}

void NativeFFmpegProcess::splitInto(PipeLines &pipe, const QString &text, QStringList &lines)
{
    const qsizetype size = text.size();
    qsizetype begin = 0;
    if (pipe.afterCarriageReturn && size > 0) {
        pipe.afterCarriageReturn = false;
        if (text.front() == u'\n') begin = 1;
    }
    for (qsizetype i = begin; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r') continue;
        lines.append(pipe.partial + QStringView(text).sliced(begin, i - begin));
        pipe.partial.clear();
        if (c == u'\r') {
            if (i + 1 == size)
                pipe.afterCarriageReturn = true;
            else if (text.at(i + 1) == u'\n')
                ++i;
        }
        begin = i + 1;
    }
    pipe.partial += QStringView(text).sliced(begin);
}

bool NativeFFmpegProcess::deliver(const QStringList &lines)
{
    // A listener may drop this object while a line is being delivered.
    const QPointer<NativeFFmpegProcess> alive(this);
    for (const QString &line : lines) {
        emit lineReceived(line);
        if (!alive) return false;
    }
    return true;
}

void NativeFFmpegProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_ended) return;
    m_ended = true;
    if (m_killTimer) m_killTimer->stop();

    QStringList lines;
    splitInto(m_stdout, m_stdout.decoder.decode(m_process->readAllStandardOutput()), lines);
    if (!m_stdout.partial.isEmpty()) lines.append(std::exchange(m_stdout.partial, QString()));
    splitInto(m_stderr, m_stderr.decoder.decode(m_process->readAllStandardError()), lines);
    if (!m_stderr.partial.isEmpty()) lines.append(std::exchange(m_stderr.partial, QString()));

    // A program ended by a signal reports minus the signal's number, never 0.
    int code = exitCode;
    if (status == QProcess::CrashExit) code = exitCode > 0 ? -exitCode : notStartedExitCode;

    // Delivered on a turn of our own, so a listener may delete us without pulling the
    // QProcess out from under its own signal.
    QMetaObject::invokeMethod(
        this,
        [this, lines, code] {
            if (deliver(lines)) emit exited(code);
        },
        Qt::QueuedConnection);
}

void NativeFFmpegProcess::onErrorOccurred(QProcess::ProcessError error)
{
    // Other errors are followed by finished(); a failed start is the only one that is not.
    if (error != QProcess::FailedToStart || m_ended) return;
    m_ended = true;
    const QString message = QStringLiteral("Could not start ") + QDir::toNativeSeparators(m_program) +
                            QStringLiteral(": ") + m_process->errorString();
    QMetaObject::invokeMethod(
        this, [this, message] { emit failed(message); }, Qt::QueuedConnection);
}

void NativeFFmpegProcess::terminateProcess()
{
#ifdef Q_OS_WIN
    // Console programs on Windows have no polite request that QProcess can send.
    m_process->kill();
#else
    m_process->terminate();
    if (!m_killTimer) {
        m_killTimer = new QTimer(this);
        m_killTimer->setSingleShot(true);
        m_killTimer->setInterval(terminateGraceMs);
        connect(m_killTimer, &QTimer::timeout, this, [this] {
            if (m_process->state() != QProcess::NotRunning) m_process->kill();
        });
    }
    m_killTimer->start();
#endif
}
