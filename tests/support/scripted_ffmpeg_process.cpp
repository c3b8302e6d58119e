/*
 * Plays a ClipScript as a chain of zero-delay timers: the constructor schedules the start, step()
 * emits one line per turn, and end() reports the exit. A cancel breaks the chain and queues its
 * own end, and m_ended keeps the finish to one signal. The timers use this object as their
 * context, so deleting it drops whatever is still queued.
 */
#include "support/scripted_ffmpeg_process.h"

#include <QFile>
#include <QTimer>

ScriptedFFmpegProcess::ScriptedFFmpegProcess(ClipScript script, QString outputPath, std::function<void()> beforeEnd,
                                             QObject *parent)
    : FFmpegProcess(parent), m_script(std::move(script)), m_outputPath(std::move(outputPath)),
      m_beforeEnd(std::move(beforeEnd))
{
    // Like the real runner: nothing reaches the caller before its current turn has ended.
    QTimer::singleShot(0, this, [this] {
        if (m_script.failMessage) {
            m_ended = true;
            emit failed(*m_script.failMessage);
            return;
        }
        if (m_script.writesOutput) {
            QFile out(m_outputPath);
            if (out.open(QIODevice::WriteOnly)) out.write("partial clip");
        }
        step();
    });
}

void ScriptedFFmpegProcess::cancel()
{
    if (m_ended || m_cancelled) return;
    m_cancelled = true;
    // Queued, so the exit does not arrive inside the caller's own cancel() call.
    QTimer::singleShot(0, this, [this] { end(m_script.cancelExitCode); });
}

void ScriptedFFmpegProcess::step()
{
    if (m_ended || m_cancelled) return;
    if (m_nextLine < m_script.lines.size()) {
        emit lineReceived(m_script.lines.at(m_nextLine++));
        QTimer::singleShot(0, this, [this] { step(); });
        return;
    }
    if (m_script.holdUntilCancelled) {
        m_waiting = true;
        return;
    }
    end(m_script.exitCode);
}

void ScriptedFFmpegProcess::end(int exitCode)
{
    if (m_ended) return;
    m_ended = true;
    // Runs ahead of the signal, so listeners already see what it changed.
    if (m_beforeEnd) m_beforeEnd();
    emit exited(exitCode);
}
