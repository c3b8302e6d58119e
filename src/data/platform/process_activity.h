#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// How much a running program has read so far, as the system counts it for that process: every
// byte taken from files, pipes and devices, from the disk or from its cache. A program whose
// count grows is working even when it prints nothing, as the probe does while it scans a file.
class ProcessActivity {
public:
    explicit ProcessActivity(qint64 processId);
    ~ProcessActivity();
    ProcessActivity(const ProcessActivity &) = delete;
    ProcessActivity &operator=(const ProcessActivity &) = delete;

    // Nothing once the process has ended, or where the system does not tell.
    std::optional<quint64> bytesRead() const;

private:
#ifdef Q_OS_WIN
    // Held open so that a process id the system hands out again is never read instead.
    void *m_process = nullptr;
#else
    QString m_counters;
#endif
};
