#include "data/platform/native_ffprobe_runner.h"

#include "core/errors.h"


NativeFFprobeRunner::NativeFFprobeRunner(const FFmpegBinaryLocator &locator) : m_locator(locator) {}

QStringList NativeFFprobeRunner::arguments(const QString &path)
{
    return {QStringLiteral("-v"),
            QStringLiteral("quiet"),
            QStringLiteral("-print_format"),
            QStringLiteral("json"),
            QStringLiteral("-show_format"),
            QStringLiteral("-show_streams"),
            // The source is read as a local file only: a playlist inside it cannot reach the network.
            QStringLiteral("-protocol_whitelist"),
            QStringLiteral("file"),
            path};
}

QStringList NativeFFprobeRunner::lastPacketArguments(const QString &path)
{
    // Seeking far past the end lands on the last packets where the file can seek; where it cannot,
    // the probe reads on from the start, which only takes longer.
    return {QStringLiteral("-v"),           QStringLiteral("quiet"),
            QStringLiteral("-protocol_whitelist"), QStringLiteral("file"),
            QStringLiteral("-read_intervals"), QStringLiteral("999999999%"),
            QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time,duration_time"),
            QStringLiteral("-of"),           QStringLiteral("csv=p=0"),
            path};
}

QFuture<QString> NativeFFprobeRunner::probeJson(const QString &path)
{
    return run(arguments(path));
}

QFuture<QString> NativeFFprobeRunner::probeLastPackets(const QString &path)
{
    return run(lastPacketArguments(path));
}

QFuture<QString> NativeFFprobeRunner::run(const QStringList &arguments)
{
    // A file without an index is read to its end, which takes as long as the file is big.
    return m_processes.run(m_locator.ffprobePath(), arguments, {.stallLimit = ProcessRunner::toolStallLimit})
        .then([](const ProcessResult &result) {
            // The probe writes UTF-8 on every platform, Windows included.
            if (result.succeeded()) return QString::fromUtf8(result.standardOutput);
            throw failureOf(result);
        });
}

FFprobeException NativeFFprobeRunner::failureOf(const ProcessResult &result)
{
    const QString errors = QString::fromUtf8(result.standardError).trimmed();
    if (!errors.isEmpty()) return FFprobeException(errors);
    const int code = result.crashed && result.exitCode == 0 ? -1 : result.exitCode;
    return FFprobeException(QStringLiteral("ffprobe exited with code ") + QString::number(code));
}

void NativeFFprobeRunner::cancel()
{
    m_processes.cancel();
}
