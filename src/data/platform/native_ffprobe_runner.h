#pragma once

#include "core/errors.h"
#include "core/platform/ffmpeg_binary_locator.h"
#include "data/platform/process_runner.h"
#include "domain/repositories/ffprobe_runner.h"

// Runs the probe program that the locator finds, once per file, and collects its report.
class NativeFFprobeRunner : public FFprobeRunner {
public:
    explicit NativeFFprobeRunner(const FFmpegBinaryLocator &locator);

    QFuture<QString> probeJson(const QString &path) override;
    QFuture<QString> probeLastPackets(const QString &path) override;
    void cancel() override;

    static QStringList arguments(const QString &path);
    static QStringList lastPacketArguments(const QString &path);
    // What a probe run that did not succeed fails with: what it wrote to its error output, or
    // its exit code when it wrote nothing.
    static FFprobeException failureOf(const ProcessResult &result);

private:
    QFuture<QString> run(const QStringList &arguments);

    const FFmpegBinaryLocator &m_locator;
    ProcessRunner m_processes;
};
