#include "data/platform/native_keyframe_probe.h"

#include "core/await_future.h"
#include "core/errors.h"
#include "data/platform/mp4_keyframe_reader.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <optional>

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

QList<microseconds> NativeKeyframeProbe::parseReport(const QString &report)
{
    // Lines look like "packet|pts_time=1.000000|dts_time=0.960000|flags=K__" and one
    // "format|start_time=0.000000". Containers without presentation times (AVI) give only
    // decode times, which for key frames are the same instants.
    QList<qint64> absolute;
    std::optional<qint64> start;
    const QStringList lines = report.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.isEmpty()) continue;
        std::optional<qint64> pts;
        std::optional<qint64> dts;
        bool key = false;
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const QString &field = fields.at(i);
            const qsizetype eq = field.indexOf(QLatin1Char('='));
            if (eq < 0) continue;
            const QStringView name = QStringView(field).left(eq);
            const QStringView value = QStringView(field).mid(eq + 1);
            if (name == u"pts_time")
                pts = secondsToMicroseconds(value);
            else if (name == u"dts_time")
                dts = secondsToMicroseconds(value);
            else if (name == u"flags")
                key = value.startsWith(u'K');
            else if (name == u"start_time")
                start = secondsToMicroseconds(value);
        }
        if (fields.first() != QStringLiteral("packet") || !key) continue;
        if (pts)
            absolute.append(*pts);
        else if (dts)
            absolute.append(*dts);
    }

    const qint64 origin = start.value_or(absolute.isEmpty() ? 0 : *std::min_element(absolute.begin(), absolute.end()));
    std::sort(absolute.begin(), absolute.end());
    QList<microseconds> times;
    times.reserve(absolute.size());
    for (const qint64 t : absolute) {
        const microseconds relative(std::max<qint64>(0, t - origin));
        if (times.isEmpty() || times.last() != relative) times.append(relative);
    }
    return times;
}

QFuture<QList<microseconds>> NativeKeyframeProbe::keyframeTimes(const QString &path)
{
    if (!Mp4KeyframeReader::handles(path)) return probe(path);
    auto promise = std::make_shared<QPromise<QList<microseconds>>>();
    promise->start();
    m_tableReads.append(promise);
    // The tables are read on a worker thread: a long film's can take megabytes.
    awaitFuture(QtConcurrent::run([path] { return Mp4KeyframeReader::read(path); }), &m_processes,
                [this, promise, path](FutureOutcome<std::optional<QList<microseconds>>> tables) {
                    if (!m_tableReads.removeOne(promise)) return; // cancelled meanwhile
                    if (tables.value && *tables.value) {
                        promise->addResult(**tables.value);
                        promise->finish();
                        return;
                    }
                    awaitFuture(probe(path), &m_processes, [promise](FutureOutcome<QList<microseconds>> probed) {
                        if (probed.value)
                            promise->addResult(*probed.value);
                        else
                            promise->setException(probed.error);
                        promise->finish();
                    });
                });
    return promise->future();
}

QFuture<QList<microseconds>> NativeKeyframeProbe::probe(const QString &path)
{
    return m_processes.run(m_locator.ffprobePath(), arguments(path), timeLimit).then([](const ProcessResult &result) {
        if (result.succeeded()) return parseReport(QString::fromUtf8(result.standardOutput));
        const QString errors = QString::fromUtf8(result.standardError).trimmed();
        const int code = result.crashed && result.exitCode == 0 ? -1 : result.exitCode;
        throw FFprobeException(errors.isEmpty() ? QStringLiteral("ffprobe exited with code ") + QString::number(code)
                                                : errors);
    });
}

void NativeKeyframeProbe::cancel()
{
    for (const auto &read : std::exchange(m_tableReads, {})) {
        read->setException(std::make_exception_ptr(ProcessException(
            ProcessException::Kind::cancelled, ProcessRunner::tr("%1 was stopped.").arg(QStringLiteral("ffprobe")))));
        read->finish();
    }
    m_processes.cancel();
}
