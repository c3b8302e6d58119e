#include "data/platform/process_activity.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QByteArray>
#include <QFile>
#include <QList>
#endif

#ifdef Q_OS_WIN

ProcessActivity::ProcessActivity(qint64 processId)
    : m_process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId)))
{}

ProcessActivity::~ProcessActivity()
{
    if (m_process) CloseHandle(m_process);
}

std::optional<quint64> ProcessActivity::bytesRead() const
{
    if (!m_process) return std::nullopt;
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(m_process, &exitCode) || exitCode != STILL_ACTIVE) return std::nullopt;
    IO_COUNTERS counters{};
    if (!GetProcessIoCounters(m_process, &counters)) return std::nullopt;
    return quint64(counters.ReadTransferCount);
}

#else

ProcessActivity::ProcessActivity(qint64 processId)
    : m_counters(processId > 0 ? QStringLiteral("/proc/%1/io").arg(processId) : QString())
{}

ProcessActivity::~ProcessActivity() = default;

std::optional<quint64> ProcessActivity::bytesRead() const
{
    // Linux only; elsewhere the file is missing and the answer is nothing. "rchar" counts what
    // read calls returned, so a file read from the cache counts as much as one read from the disk.
    if (m_counters.isEmpty()) return std::nullopt;
    QFile file(m_counters);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = file.readAll();
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("rchar:")) continue;
        bool ok = false;
        const quint64 bytes = line.sliced(6).trimmed().toULongLong(&ok);
        return ok ? std::optional<quint64>(bytes) : std::nullopt;
    }
    return std::nullopt;
}

#endif
