#pragma once

#include "core/platform/ffmpeg_binary_locator.h"
#include "data/platform/process_runner.h"
#include "domain/repositories/keyframe_probe.h"

#include <QList>
#include <QPromise>
#include <QStringList>

#include <memory>

// Reads the key frame times: from an MP4/MOV's own sample tables where the layout is plain (no
// media data read, instant even on hours of video), otherwise with one run of the probe program:
// packet flags only, no decoding.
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
    QFuture<QList<std::chrono::microseconds>> probe(const QString &path);

    const FFmpegBinaryLocator &m_locator;
    ProcessRunner m_processes;
    // Reads of sample tables that have not answered yet; cancel ends them.
    QList<std::shared_ptr<QPromise<QList<std::chrono::microseconds>>>> m_tableReads;
};
