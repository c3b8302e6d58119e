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
            path};
}

QFuture<QString> NativeFFprobeRunner::probeJson(const QString &path)
{
    return m_processes.run(m_locator.ffprobePath(), arguments(path))
        .then([](const ProcessResult &result) {
            // The probe writes UTF-8 on every platform, Windows included.
            if (result.succeeded()) return QString::fromUtf8(result.standardOutput);
            const QString errors = QString::fromUtf8(result.standardError).trimmed();
            const int code = result.crashed && result.exitCode == 0 ? -1 : result.exitCode;
            throw FFprobeException(errors.isEmpty() ? QStringLiteral("ffprobe exited with code ") + QString::number(code)
                                                    : errors);
        });
}

void NativeFFprobeRunner::cancel()
{
    m_processes.cancel();
}
