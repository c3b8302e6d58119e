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
    return {QStringLiteral("-v"), QStringLiteral("error"),
            // The source is read as a local file only: a playlist inside it cannot reach the network.
            QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-select_streams"),
            QStringLiteral("v:0"), QStringLiteral("-show_entries"),
            QStringLiteral("packet=pts_time,dts_time,flags:format=start_time"), QStringLiteral("-of"),
            QStringLiteral("compact"), path};
}

void NativeKeyframeProbe::Report::add(QStringView raw)
{
    // Lines look like "packet|pts_time=1.000000|dts_time=0.960000|flags=K__" and one
    // "format|start_time=0.000000". Containers without presentation times (AVI) give only
    // decode times, which for key frames are the same instants.
    const QStringView line = raw.trimmed();
    const QList<QStringView> fields = line.split(QLatin1Char('|'));
    if (fields.isEmpty()) return;
    std::optional<qint64> pts;
    std::optional<qint64> dts;
    bool key = false;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QStringView field = fields.at(i);
        const qsizetype eq = field.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QStringView name = field.left(eq);
        const QStringView value = field.mid(eq + 1);
        if (name == u"pts_time")
            pts = secondsToMicroseconds(value);
        else if (name == u"dts_time")
            dts = secondsToMicroseconds(value);
        else if (name == u"flags")
            key = value.startsWith(u'K');
        else if (name == u"start_time")
            m_start = secondsToMicroseconds(value);
    }
    if (fields.first() != u"packet" || !key) return;
    if (pts)
        m_absolute.append(*pts);
    else if (dts)
        m_absolute.append(*dts);
}

QList<microseconds> NativeKeyframeProbe::Report::keyframeTimes() const
{
    QList<qint64> absolute = m_absolute;
    const qint64 origin =
        m_start.value_or(absolute.isEmpty() ? 0 : *std::min_element(absolute.begin(), absolute.end()));
    std::sort(absolute.begin(), absolute.end());
    QList<microseconds> times;
    times.reserve(absolute.size());
    for (const qint64 t : absolute) {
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

int NativeKeyframeProbe::progressPercent(qint64 bytesRead, qint64 fileSize)
{
    if (bytesRead <= 0 || fileSize <= 0) return 0;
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
    m_tableReads.append(promise);
    // The tables are read on a worker thread: a long film's can take megabytes.
    awaitFuture(QtConcurrent::run([path] { return Mp4KeyframeReader::read(path); }), &m_processes,
                [this, promise, path](FutureOutcome<std::optional<QList<microseconds>>> tables) {
                    if (!m_tableReads.removeOne(promise)) return; // cancelled meanwhile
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

void NativeKeyframeProbe::probe(const QString &path, const std::shared_ptr<Promise> &promise)
{
    ProcessRun *run = m_processes.start(
        m_locator.ffprobePath(), arguments(path),
        {.stallLimit = ProcessRunner::toolStallLimit, .keepStandardOutput = false, .splitLines = true});
    auto report = std::make_shared<Report>();
    const qint64 size = QFileInfo(path).size();
    QObject::connect(run, &ProcessRun::lineReady, run,
                     [report](const QByteArray &line) { report->add(QString::fromUtf8(line)); });
    QObject::connect(run, &ProcessRun::bytesReadChanged, run,
                     [promise, size](qint64 bytes) { promise->setProgressValue(progressPercent(bytes, size)); });
    QObject::connect(run, &ProcessRun::finished, run, [promise, report](const ProcessResult &result) {
        if (result.succeeded()) {
            promise->setProgressValue(100);
            promise->addResult(report->keyframeTimes());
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

void NativeKeyframeProbe::cancel()
{
    for (const auto &read : std::exchange(m_tableReads, {})) {
        read->setException(std::make_exception_ptr(ProcessRun::cancelledError(QStringLiteral("ffprobe"))));
        read->finish();
    }
    m_processes.cancel();
}
