#pragma once

#include "core/platform/ffmpeg_binary_locator.h"
#include "data/platform/process_runner.h"
#include "domain/repositories/keyframe_probe.h"

#include <QList>
#include <QPromise>
#include <QStringList>

#include <memory>
#include <optional>

// Reads the key frame times (and, asked, every packet's size): from an MP4/MOV's own sample tables where the layout is plain (no
// media data read, instant even on hours of video), otherwise with one run of the probe program:
// packet flags only, no decoding, its report read line by line as it comes. The probe runs as
// long as it keeps reading; the share of the file read so far is the future's progress.
class NativeKeyframeProbe : public KeyframeProbe {
public:
    explicit NativeKeyframeProbe(const FFmpegBinaryLocator &locator);

    QFuture<QList<std::chrono::microseconds>> keyframeTimes(const QString &path) override;
    // One run of the probe program over every stream's packets: their sizes and times only.
    QFuture<PacketSizes> packetSizes(const QString &path) override;
    void cancel() override;

    static QStringList arguments(const QString &path);
    static QStringList packetArguments(const QString &path);
    // The probe's compact report of every packet turned into their sizes over time.
    static PacketSizes parsePacketReport(const QString &report);
    // The probe's compact report turned into key frame times from the start of the file.
    static QList<std::chrono::microseconds> parseReport(const QString &report);
    // The scan's progress in percent: what the probe has read against the file's size. The probe
    // reads a little more than the file, so only the end of the scan makes it 100.
    static int progressPercent(qint64 bytesRead, qint64 fileSize);

private:
    using Promise = QPromise<QList<std::chrono::microseconds>>;

    // Times from the probe's compact lines, on the file's clock: a packet's presentation time, or
    // its decode time in containers without one (AVI); the file's start time when given.
    struct Line {
        std::optional<qint64> pts;
        std::optional<qint64> dts;
        std::optional<qint64> size;
        std::optional<qint64> start;
        bool key = false;
        bool packet = false;
        static Line parse(QStringView line);
    };

    // Every packet's size and time, taken one line at a time.
    class SizeReport {
    public:
        void add(QStringView line);
        PacketSizes sizes() const;

    private:
        QList<PacketSizes::Packet> m_packets;
        std::optional<qint64> m_start;
        std::optional<qint64> m_earliest;
    };

    // The report's lines taken one at a time: only key frames are kept, not the whole report.
    class Report {
    public:
        void add(QStringView line);
        QList<std::chrono::microseconds> keyframeTimes() const;

    private:
        QList<qint64> m_absolute;
        std::optional<qint64> m_start;
    };

    ProcessRun *startProbe(const QStringList &arguments);
    void probe(const QString &path, const std::shared_ptr<Promise> &promise);

    const FFmpegBinaryLocator &m_locator;
    ProcessRunner m_processes;
    // Reads of sample tables that have not answered yet; cancel ends them.
    QList<std::shared_ptr<Promise>> m_tableReads;
    QList<std::shared_ptr<QPromise<PacketSizes>>> m_sizeTableReads;
};
