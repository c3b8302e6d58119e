/*
 * Finds the key frame times and packet sizes of a media file. Where the MP4 reader handles the
 * path, its sample tables are tried first on a worker thread; when they give no answer, and for
 * other files, ffprobe runs and its compact report is parsed line by line. Either way the caller
 * gets a future at once, fed by one shared promise. A promise waiting for a table read sits in a
 * pending list, and whichever takes it off, the read's continuation or cancel(), decides what
 * becomes of it.
 */
#include "data/platform/native_keyframe_probe.h"

#include "core/await_future.h"
#include "core/errors.h"
#include "data/platform/native_ffprobe_runner.h"
#include "data/probe/mp4_keyframe_reader.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using std::chrono::microseconds;

namespace {

std::optional<qint64> secondsToMicroseconds(QStringView text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds)) return std::nullopt;
    return std::llround(seconds * 1e6);
}

} // namespace

NativeKeyframeProbe::NativeKeyframeProbe(const FFmpegBinaryLocator &locator) : m_locator(locator) {}

QStringList NativeKeyframeProbe::arguments(const QString &path)
{
    // Packets are listed rather than frames, so the pictures need not be decoded one by one.
    return {QStringLiteral("-v"), QStringLiteral("error"),
            // The source is read as a local file only: a playlist inside it cannot reach the network.
            QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-select_streams"),
            QStringLiteral("v:0"), QStringLiteral("-show_entries"),
            QStringLiteral("packet=pts_time,dts_time,flags:format=start_time"), QStringLiteral("-of"),
            QStringLiteral("compact"), path};
}

// Fields are matched by name, not position, so one parser serves both reports. For
// "packet|pts_time=1.000000|flags=K__" it gives a packet with pts 1000000 and the key mark set.
NativeKeyframeProbe::Line NativeKeyframeProbe::Line::parse(QStringView raw)
{
    // Lines look like "packet|pts_time=1.000000|dts_time=0.960000|size=1234|flags=K__" and one
    // "format|start_time=0.000000".
    Line parsed;
    // Trimming also drops the carriage return left when a CRLF report is split at line feeds.
    const QList<QStringView> fields = raw.trimmed().split(QLatin1Char('|'));
    if (fields.isEmpty()) return parsed;
    parsed.packet = fields.first() == u"packet";
    // Field 0 is the section name, so the name=value pairs start at 1.
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QStringView field = fields.at(i);
        const qsizetype eq = field.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QStringView name = field.left(eq);
        const QStringView value = field.mid(eq + 1);
        if (name == u"pts_time") {
            parsed.pts = secondsToMicroseconds(value);
        } else if (name == u"dts_time") {
            parsed.dts = secondsToMicroseconds(value);
        } else if (name == u"flags") {
            parsed.key = value.startsWith(u'K');
        } else if (name == u"start_time") {
            parsed.start = secondsToMicroseconds(value);
        } else if (name == u"size") {
            bool ok = false;
            const qint64 bytes = value.toLongLong(&ok);
            // An unreadable or negative size stays unset, which makes SizeReport skip the packet.
            if (ok && bytes >= 0) parsed.size = bytes;
        }
    }
    return parsed;
}

void NativeKeyframeProbe::Report::add(QStringView raw)
{
    // Containers without presentation times (AVI) give only decode times, which for key frames
    // are the same instants.
    const Line line = Line::parse(raw);
    // Times are stored absolute and shifted only in keyframeTimes(), so the start time may come
    // before or after the packets.
    if (line.start) m_start = line.start;
    if (!line.packet || !line.key) return;
    if (line.pts)
        m_absolute.append(*line.pts);
    else if (line.dts)
        m_absolute.append(*line.dts);
}

QList<microseconds> NativeKeyframeProbe::Report::keyframeTimes() const
{
    QList<qint64> absolute = m_absolute;
    // Without a reported start time the earliest key frame counts as zero.
    const qint64 origin =
        m_start.value_or(absolute.isEmpty() ? 0 : *std::min_element(absolute.begin(), absolute.end()));
    std::sort(absolute.begin(), absolute.end());
    QList<microseconds> times;
    times.reserve(absolute.size());
    for (const qint64 t : absolute) {
        // Times before the origin are raised to zero and may then coincide, so duplicates are
        // dropped after the shift. With a start of 500000, keys at 400000, 500000 and 2500000
        // become 0 and 2000000.
        const microseconds relative(std::max<qint64>(0, t - origin));
        if (times.isEmpty() || times.last() != relative) times.append(relative);
    }
    return times;
}

QList<microseconds> NativeKeyframeProbe::parseReport(const QString &report)
{
    Report read;
    for (const QStringView line : QStringView(report).split(QLatin1Char('\n')))
        read.add(line);
    return read.keyframeTimes();
}

QStringList NativeKeyframeProbe::packetArguments(const QString &path)
{
    // No stream is selected here, so the sizes cover the packets of sound and other streams as
    // well as video.
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-protocol_whitelist"),
            QStringLiteral("file"), QStringLiteral("-show_entries"),
            QStringLiteral("packet=pts_time,dts_time,size:format=start_time"), QStringLiteral("-of"),
            QStringLiteral("compact"), path};
}

void NativeKeyframeProbe::SizeReport::add(QStringView raw)
{
    const Line line = Line::parse(raw);
    if (line.start) m_start = line.start;
    if (!line.packet || !line.size) return;
    const std::optional<qint64> at = line.pts ? line.pts : line.dts;
    // A packet without any time goes with the one before it.
    const qint64 time = at.value_or(m_packets.isEmpty() ? 0 : m_packets.last().time.count());
    // Only a packet's own time counts towards the earliest one, not a borrowed time. The minimum
    // is needed because presentation times can go backwards in file order.
    if (at) m_earliest = std::min(m_earliest.value_or(*at), *at);
    m_packets.append({microseconds(time), *line.size});
}

PacketSizes NativeKeyframeProbe::SizeReport::sizes() const
{
    // The same origin as the key frames': the file's start time.
    const qint64 origin = m_start.value_or(m_earliest.value_or(0));
    // A copy is shifted, so the report itself keeps its absolute times. The packets stay in the
    // order they were reported.
    QList<PacketSizes::Packet> packets = m_packets;
    for (PacketSizes::Packet &packet : packets)
        packet.time = microseconds(std::max<qint64>(0, packet.time.count() - origin));
    return PacketSizes(std::move(packets));
}

PacketSizes NativeKeyframeProbe::parsePacketReport(const QString &report)
{
    SizeReport read;
    for (const QStringView line : QStringView(report).split(QLatin1Char('\n')))
        read.add(line);
    return read.sizes();
}

int NativeKeyframeProbe::progressPercent(qint64 bytesRead, qint64 fileSize)
{
    if (bytesRead <= 0 || fileSize <= 0) return 0;
    // Stops at 99 because 100 is set only once a result is ready: 500 of 2000 bytes gives 25, and
    // 2000 of 2000 gives 99. A count beyond the file size is cut to it first.
    return int(std::min<qint64>(99, std::min(bytesRead, fileSize) * 100 / fileSize));
}

QFuture<QList<microseconds>> NativeKeyframeProbe::keyframeTimes(const QString &path)
{
    auto promise = std::make_shared<Promise>();
    promise->start();
    promise->setProgressRange(0, 100);
    if (!Mp4KeyframeReader::handles(path)) {
        probe(path, promise);
        return promise->future();
    }
    // Listed before the read starts, so that cancel() can find the promise at any time until the
    // continuation removes it.
    m_tableReads.append(promise);
    // The tables are read on a worker thread: a long film's can take megabytes.
    awaitFuture(QtConcurrent::run([path] { return Mp4KeyframeReader::read(path); }), &m_processes,
                [this, promise, path](FutureOutcome<std::optional<QList<microseconds>>> tables) {
                    if (!m_tableReads.removeOne(promise)) return; // cancelled meanwhile
                    // The outer value is absent when the read itself gave nothing, the inner one
                    // when the reader was unsure of the file. An empty list is a real answer, a
                    // movie without a video track, and does not start the probe.
                    if (!tables.value || !*tables.value) {
                        probe(path, promise);
                        return;
                    }
                    promise->setProgressValue(100);
                    promise->addResult(**tables.value);
                    promise->finish();
                });
    return promise->future();
}

namespace {

// Follows one run of the probe program: its report read line by line as it comes, the share of
// the file read as the progress, and the report's answer or the run's failure as the result.
template <typename T, typename Report, typename Answer>
void follow(ProcessRun *run, const std::shared_ptr<QPromise<T>> &promise, qint64 fileSize, Answer answer)
{
    // The handlers share the report and the promise, so both outlive this call. They are connected
    // after the run was started, so the run must not signal before control returns to the event
    // loop.
    auto report = std::make_shared<Report>();
    QObject::connect(run, &ProcessRun::lineReady, run,
                     [report](const QByteArray &line) { report->add(QString::fromUtf8(line)); });
    QObject::connect(run, &ProcessRun::bytesReadChanged, run, [promise, fileSize](qint64 bytes) {
        promise->setProgressValue(NativeKeyframeProbe::progressPercent(bytes, fileSize));
    });
    QObject::connect(run, &ProcessRun::finished, run, [promise, report, answer](const ProcessResult &result) {
        // The answer is worked out only after a successful end; what a failed run had reported so
        // far is dropped.
        if (result.succeeded()) {
            promise->setProgressValue(100);
            promise->addResult(answer(*report));
        } else {
            promise->setException(std::make_exception_ptr(NativeFFprobeRunner::failureOf(result)));
        }
        promise->finish();
    });
    QObject::connect(run, &ProcessRun::failed, run, [promise](const ProcessException &error) {
        promise->setException(std::make_exception_ptr(error));
        promise->finish();
    });
}

} // namespace

ProcessRun *NativeKeyframeProbe::startProbe(const QStringList &arguments)
{
    // The lines are parsed as they arrive, so the whole output, which grows with the number of
    // packets, is not kept.
    return m_processes.start(
        m_locator.ffprobePath(), arguments,
        {.stallLimit = ProcessRunner::toolStallLimit, .keepStandardOutput = false, .splitLines = true});
}

void NativeKeyframeProbe::probe(const QString &path, const std::shared_ptr<Promise> &promise)
{
    // The file size only scales the progress; if it is 0, progress stays at 0 until the run
    // succeeds.
    follow<QList<microseconds>, Report>(startProbe(arguments(path)), promise, QFileInfo(path).size(),
                                        [](const Report &report) { return report.keyframeTimes(); });
}

QFuture<PacketSizes> NativeKeyframeProbe::packetSizes(const QString &path)
{
    auto promise = std::make_shared<QPromise<PacketSizes>>();
    promise->start();
    promise->setProgressRange(0, 100);
    // Captures by value because it may run from the continuation, after this method has returned.
    const auto probeSizes = [this, path, promise] {
        follow<PacketSizes, SizeReport>(startProbe(packetArguments(path)), promise, QFileInfo(path).size(),
                                        [](const SizeReport &report) { return report.sizes(); });
    };
    if (!Mp4KeyframeReader::handles(path)) {
        probeSizes();
        return promise->future();
    }
    // The sample tables list every packet's size without the media being read.
    m_sizeTableReads.append(promise);
    awaitFuture(QtConcurrent::run([path] { return Mp4KeyframeReader::readPacketSizes(path); }), &m_processes,
                [this, promise, probeSizes](FutureOutcome<std::optional<PacketSizes>> tables) {
                    if (!m_sizeTableReads.removeOne(promise)) return; // cancelled meanwhile
                    // Falls back to the probe as keyframeTimes() does; by now the promise has left
                    // the pending list and the run's handlers finish it.
                    if (!tables.value || !*tables.value) {
                        probeSizes();
                        return;
                    }
                    promise->setProgressValue(100);
                    promise->addResult(**tables.value);
                    promise->finish();
                });
    return promise->future();
}

void NativeKeyframeProbe::cancel()
{
    // The list is emptied before any promise is finished, so a continuation arriving later finds
    // its promise gone and neither answers twice nor starts a probe. The worker's read is not
    // interrupted; its result is just ignored.
    for (const auto &read : std::exchange(m_tableReads, {})) {
        read->setException(std::make_exception_ptr(ProcessRun::cancelledError(QStringLiteral("ffprobe"))));
        read->finish();
    }
    for (const auto &read : std::exchange(m_sizeTableReads, {})) {
        read->setException(std::make_exception_ptr(ProcessRun::cancelledError(QStringLiteral("ffprobe"))));
        read->finish();
    }
    // Covers the calls that had already moved on to the probe program and are in neither list.
    m_processes.cancel();
}
