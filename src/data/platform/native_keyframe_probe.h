#pragma once

#include "core/platform/ffmpeg_binary_locator.h"
#include "data/platform/process_runner.h"
#include "domain/repositories/keyframe_probe.h"

#include <QStringList>

// Reads the key frame times with one run of the probe program: packet flags only, no decoding,
// so even hours of video take a moment.
class NativeKeyframeProbe : public KeyframeProbe {
public:
    // Packet flags of a long film take seconds, not minutes: past this the probe is stuck.
    static constexpr std::chrono::milliseconds timeLimit{std::chrono::minutes(3)};

    explicit NativeKeyframeProbe(const FFmpegBinaryLocator &locator);

    QFuture<QList<std::chrono::microseconds>> keyframeTimes(const QString &path) override;
    void cancel() override;

    static QStringList arguments(const QString &path);
    // The probe's compact report turned into key frame times from the start of the file.
    static QList<std::chrono::microseconds> parseReport(const QString &report);

private:
    const FFmpegBinaryLocator &m_locator;
    ProcessRunner m_processes;
};
