/*
 * Takes single frames from a video with ffmpeg and hands them out as PNG bytes in futures. Both
 * request methods look in their own cache first and store the future before the picture is there,
 * so a repeated request joins the run under way. The take method fulfils the promise behind that
 * future, and tries once more from the start when a later time gave no picture. The caches have no
 * lock, so requests belong on one thread.
 */
#include "data/probe/frame_preview_provider.h"

#include "core/await_future.h"
#include "core/error_text.h"

#include <algorithm>
#include <stdexcept>

namespace {

void fail(QPromise<QByteArray> &promise, const QString &message)
{
    // The message is stored as UTF-8, so whoever catches it has to read what() as UTF-8.
    promise.setException(std::make_exception_ptr(std::runtime_error(message.toStdString())));
    promise.finish();
}

QString lastLine(const QByteArray &text)
{
    // The trim also removes the carriage return of Windows line ends: "a\r\nb\r\n" gives "b".
    const QStringList lines = QString::fromLocal8Bit(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.constLast().trimmed();
}

} // namespace

FramePreviewProvider::FramePreviewProvider(const FFmpegBinaryLocator &locator, QObject *parent)
    : QObject(parent), m_locator(locator)
{}

FramePreviewProvider::~FramePreviewProvider() = default;

QFuture<QByteArray> FramePreviewProvider::still(const QString &path, std::chrono::microseconds duration, int maxSide)
{
    // The duration is not part of the key: the first request for a path and size settles which
    // moment is shown.
    const QString key = path + QLatin1Char('\n') + QString::number(maxSide);
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd()) return *cached;

    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    QFuture<QByteArray> future = promise->future();
    m_cache.insert(key, future);
    // A source of 50 s is shown at 5 s, one of unknown length at its first frame. The retry is
    // allowed only for a time above zero, as it would otherwise repeat the same run.
    const std::chrono::microseconds at = duration.count() > 0 ? duration / 10 : std::chrono::microseconds(0);
    take(path, at, maxSide, at.count() > 0, promise);
    return future;
}

std::chrono::microseconds FramePreviewProvider::roundedTime(std::chrono::microseconds at)
{
    const qint64 step = kStillStep.count();
    // Adding half a step before the whole-number division rounds to nearest, halves up: 740 ms
    // becomes 500 ms and 750 ms becomes 1 s. Negative times count as zero.
    const qint64 steps = (std::max<qint64>(0, at.count()) + step / 2) / step;
    return std::chrono::microseconds(steps * step);
}

QFuture<QByteArray> FramePreviewProvider::stillAt(const QString &path, std::chrono::microseconds at, int maxSide)
{
    const std::chrono::microseconds when = roundedTime(at);
    // Built from the rounded time, so that 600 ms and 740 ms share one still.
    const QString key = path + QLatin1Char('\n') + QString::number(maxSide) + QLatin1Char('\n') +
                        QString::number(when.count());
    const auto cached = m_timedCache.constFind(key);
    if (cached != m_timedCache.constEnd()) {
        // Seen again: it is among the newest now.
        m_timedOrder.removeOne(key);
        m_timedOrder.append(key);
        return *cached;
    }
    // A still nobody asks for any more runs on; only the cache forgets it.
    while (m_timedOrder.size() >= kTimedStills)
        m_timedCache.remove(m_timedOrder.takeFirst());

    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    QFuture<QByteArray> future = promise->future();
    // The cache and the order list must hold the same keys, or the eviction above would miss
    // entries. Making room first keeps the count within kTimedStills with this one included.
    m_timedCache.insert(key, future);
    m_timedOrder.append(key);
    take(path, when, maxSide, when.count() > 0, promise);
    return future;
}

QStringList FramePreviewProvider::arguments(const QString &path, std::chrono::microseconds at, int maxSide)
{
    const QString side = QString::number(maxSide);
    // Given before "-i", "-ss" seeks in the input instead of decoding everything up to that time.
    // The 'f' format writes plain seconds, such as "2.500000", never an exponent. In the scale
    // filter, min keeps small pictures from being enlarged: with a side of 640, 1920x1080 becomes
    // 640x360 and 300x200 stays as it is.
    return {QStringLiteral("-hide_banner"),
            QStringLiteral("-nostdin"),
            QStringLiteral("-loglevel"),
            QStringLiteral("error"),
            QStringLiteral("-ss"),
            QString::number(double(at.count()) / 1e6, 'f', 6),
            // The source is read as a local file only, as for the clips: a playlist or reference
            // inside it cannot make the preview reach another protocol.
            QStringLiteral("-protocol_whitelist"),
            QStringLiteral("file"),
            QStringLiteral("-i"),
            path,
            QStringLiteral("-map"),
            QStringLiteral("0:v:0"),
            QStringLiteral("-frames:v"),
            QStringLiteral("1"),
            QStringLiteral("-vf"),
            QStringLiteral("scale=w='min(%1,iw)':h='min(%1,ih)':force_original_aspect_ratio=decrease").arg(side),
            QStringLiteral("-pix_fmt"),
            QStringLiteral("rgb24"),
            QStringLiteral("-f"),
            QStringLiteral("image2pipe"),
            QStringLiteral("-c:v"),
            QStringLiteral("png"),
            QStringLiteral("pipe:1")};
}

void FramePreviewProvider::take(const QString &path, std::chrono::microseconds at, int maxSide, bool retryFromStart,
                                std::shared_ptr<QPromise<QByteArray>> promise)
{
    // Seeking in a file without an index reads up to the picture: slow on a big file, not stuck.
    awaitFuture(m_stills.run(m_locator.ffmpegPath(), arguments(path, at, maxSide),
                             {.stallLimit = ProcessRunner::toolStallLimit}),
                this,
                [this, promise, path, maxSide, retryFromStart](FutureOutcome<ProcessResult> outcome) {
                    // An error of the run itself is reported at once; the retry below is for runs
                    // that ended without a picture.
                    if (outcome.error) {
                        fail(*promise, ErrorText::forUser(outcome.error));
                        return;
                    }
                    const ProcessResult &result = *outcome.value;
                    // The exit code is not enough, since ffmpeg can end well without writing a
                    // frame; the output must also begin like a PNG.
                    if (result.succeeded() && result.standardOutput.startsWith("\x89PNG")) {
                        promise->addResult(result.standardOutput);
                        promise->finish();
                        return;
                    }
                    // A seek past the last frame of a short or oddly indexed file yields nothing; the
                    // first frame is better than none.
                    if (retryFromStart) {
                        // The same promise is handed on, so the future already in the cache
                        // receives this result. Passing false ends the retries after one.
                        take(path, std::chrono::microseconds(0), maxSide, false, promise);
                        return;
                    }
                    const QString reason = lastLine(result.standardError);
                    fail(*promise, reason.isEmpty() ? tr("No frame could be taken from the file.") : reason);
                });
}
