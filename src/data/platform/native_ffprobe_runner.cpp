#include "data/platform/native_ffprobe_runner.h"

#include "core/errors.h"

#include <QDir>
#include <QProcess>
#include <QPromise>

#include <memory>
#include <stdexcept>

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
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    QFuture<QString> future = promise->future();

    const QString program = m_locator.ffprobePath();
    auto *process = new QProcess();
    process->setProgram(program);
    process->setArguments(arguments(path));
    process->setStandardInputFile(QProcess::nullDevice());

    QObject::connect(
        process, &QProcess::finished, process, [process, promise](int exitCode, QProcess::ExitStatus status) {
            // The probe writes UTF-8 on every platform, Windows included.
            const QString output = QString::fromUtf8(process->readAllStandardOutput());
            const QString errors = QString::fromUtf8(process->readAllStandardError()).trimmed();
            const int code = status == QProcess::CrashExit && exitCode == 0 ? -1 : exitCode;
            if (status == QProcess::NormalExit && code == 0) {
                promise->addResult(output);
            } else {
                const QString message =
                    errors.isEmpty() ? QStringLiteral("ffprobe exited with code ") + QString::number(code) : errors;
                promise->setException(std::make_exception_ptr(FFprobeException(message)));
            }
            promise->finish();
            process->deleteLater();
        });
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, promise, program](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            const QString message = QStringLiteral("Could not start ") + QDir::toNativeSeparators(program) +
                                    QStringLiteral(": ") + process->errorString();
            promise->setException(std::make_exception_ptr(std::runtime_error(message.toStdString())));
            promise->finish();
            process->deleteLater();
        });
    process->start();
    return future;
}
