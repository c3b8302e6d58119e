/*
 * Gets captions from a subtitle file or from a text track inside the media and hands them back in
 * a future. A file is read on the global thread pool, while a track is written out by one ffmpeg
 * run; both then go through SubtitleFileReader and checkWithin. Reasons for refusing a source
 * reach the caller of captions as an exception in the future. Cancelling reaches the ffmpeg runs
 * but not a file read already handed to the pool.
 */
#include "data/probe/caption_reader.h"

#include "core/errors.h"
#include "core/format_utils.h"
#include "core/paths.h"
#include "data/probe/subtitle_file_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <memory>

using std::chrono::microseconds;

CaptionReader::CaptionReader(const FFmpegBinaryLocator &locator) : m_locator(locator) {}

bool CaptionReader::isBitmapCodec(const QString &codec)
{
    // Names as ffmpeg spells them. A codec that is not listed counts as text and goes on to the
    // ffmpeg run.
    static const QStringList pictures{QStringLiteral("dvd_subtitle"), QStringLiteral("hdmv_pgs_subtitle"),
                                      QStringLiteral("dvb_subtitle"), QStringLiteral("dvb_teletext"),
                                      QStringLiteral("xsub")};
    return pictures.contains(codec);
}

// The index counts the file's streams of every kind: 3 gives "0:3", the fourth stream, not the
// third subtitle track. With "-v error" standard error holds errors alone, and captions takes its
// message from the last line there.
QStringList CaptionReader::trackArguments(const QString &path, qint64 streamIndex)
{
    // The source is read as a local file only; the track alone is decoded and written as a script.
    return {QStringLiteral("-nostdin"),
            QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-protocol_whitelist"),
            QStringLiteral("file"),
            QStringLiteral("-i"),
            path,
            QStringLiteral("-map"),
            QStringLiteral("0:") + QString::number(streamIndex),
            QStringLiteral("-c:s"),
            QStringLiteral("ass"),
            QStringLiteral("-f"),
            QStringLiteral("ass"),
            QStringLiteral("pipe:1")};
}

QString CaptionReader::lateCaptionsNote(const Captions &captions, microseconds sourceLength)
{
    // A cue that starts exactly at the end counts as late; one that starts before it and runs over
    // does not. The length has to be known, since with 0 every cue from 0 on would count.
    const auto late = std::count_if(captions.cues.cbegin(), captions.cues.cend(),
                                    [sourceLength](const CaptionCue &cue) { return cue.start >= sourceLength; });
    if (late == 0) return {};
    return tr("%n caption(s) start after the end of this file and are left out.", nullptr, int(late));
}

void CaptionReader::checkWithin(const Captions &captions, microseconds sourceLength)
{
    // Without a known length there is nothing to compare with, so the captions pass.
    if (sourceLength.count() <= 0) return;
    // One cue that starts in time is enough. An empty list has none, so it is refused as well.
    const bool anyWithin = std::any_of(captions.cues.cbegin(), captions.cues.cend(),
                                       [sourceLength](const CaptionCue &cue) { return cue.start < sourceLength; });
    if (!anyWithin) {
        throw CaptionException(tr("Every caption starts after the end of this file (%1): the subtitles may belong "
                                  "to another video.")
                                   .arg(FormatUtils::duration(sourceLength)));
    }
}

Captions CaptionReader::readFile(const QString &path, microseconds sourceLength)
{
    const QString name = Paths::fileName(path);
    const QFileInfo info(path);
    if (path.isEmpty()) throw CaptionException(tr("No subtitle file is chosen."));
    // This turns away folders too, not just missing paths.
    if (!info.isFile()) throw CaptionException(tr("The subtitle file %1 was not found.").arg(name));
    // Checked before readAll, which would take the whole file into memory. A file of exactly 32
    // MiB still passes.
    if (info.size() > kLargestFile)
        throw CaptionException(tr("%1 is too large to be a subtitle file.").arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CaptionException(tr("The subtitle file %1 cannot be read: %2").arg(name, file.errorString()));
    const Captions captions = SubtitleFileReader::read(file.readAll());
    checkWithin(captions, sourceLength);
    return captions;
}

QFuture<Captions> CaptionReader::captions(const MediaFile &media, const CaptionConfig &config)
{
    if (config.source == CaptionSource::file) {
        // Copied, because the task runs on another thread and may outlast the caller's media and
        // config.
        const QString path = config.filePath;
        const microseconds length = media.duration;
        // Shared, because the pool's task must be copyable and a QPromise can only be moved.
        auto promise = std::make_shared<QPromise<Captions>>();
        promise->start();
        // Small as it is, the file may sit on a sleeping disk or a share: read away from the screens.
        // The reason it cannot be used travels as it is, not wrapped by the thread pool.
        QThreadPool::globalInstance()->start([promise, path, length] {
            // Only static functions are used in here, so the read does not depend on the reader
            // still being alive.
            try {
                promise->addResult(readFile(path, length));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            // Needed after a result and after an exception alike: a future whose promise is not
            // finished keeps its watchers waiting.
            promise->finish();
        });
        return promise->future();
    }
    if (config.source != CaptionSource::track) return QtFuture::makeExceptionalFuture<Captions>(
        std::make_exception_ptr(CaptionException(tr("Captions are off."))));

    const MediaStream *stream = media.subtitleTrack(config.track);
    if (!stream) {
        // Tracks are numbered from 1, so asking for track 1 tells whether there are any at all,
        // which picks the message.
        const QString reason = media.subtitleTrack(1)
                                   ? tr("This file has no subtitle track %1.").arg(config.track)
                                   : tr("This file has no subtitle tracks.");
        return QtFuture::makeExceptionalFuture<Captions>(std::make_exception_ptr(CaptionException(reason)));
    }
    // Refused before a process is started: ffmpeg does not turn picture subtitles into a text
    // script.
    if (isBitmapCodec(stream->codec)) {
        return QtFuture::makeExceptionalFuture<Captions>(std::make_exception_ptr(CaptionException(
            tr("Subtitle track %1 is made of pictures (%2), which cannot be re-timed or restyled: choose a text "
               "track or a subtitle file.")
                .arg(config.track)
                .arg(stream->codec))));
    }

    auto promise = std::make_shared<QPromise<Captions>>();
    promise->start();
    QFuture<Captions> future = promise->future();
    ProcessRun *run = m_processes.start(m_locator.ffmpegPath(), trackArguments(media.path, stream->index),
                                        {.stallLimit = ProcessRunner::toolStallLimit});
    // The run is the context of both connections, so they end with it, and neither handler touches
    // the reader. The process error is passed on unchanged.
    QObject::connect(run, &ProcessRun::failed, run, [promise](const ProcessException &error) {
        promise->setException(std::make_exception_ptr(error));
        promise->finish();
    });
    const qint64 track = config.track;
    const microseconds length = media.duration;
    QObject::connect(run, &ProcessRun::finished, run, [promise, track, length](const ProcessResult &result) {
        try {
            // A run can finish and still have failed. The last line of standard error gives the
            // reason: "a\nb\n" is trimmed and yields "b".
            if (!result.succeeded())
                throw CaptionException(tr("Subtitle track %1 cannot be read: %2")
                                           .arg(track)
                                           .arg(QString::fromUtf8(result.standardError).trimmed().section(u'\n', -1)));
            Captions captions;
            // The inner try swaps the parser's reason for one that names the track. Other
            // exceptions go on to the outer catch.
            try {
                captions = SubtitleFileReader::read(result.standardOutput);
            } catch (const CaptionException &) {
                throw CaptionException(tr("Subtitle track %1 holds no captions that can be read.").arg(track));
            }
            // Kept outside the inner try, so that its message about captions past the end is not
            // replaced.
            checkWithin(captions, length);
            promise->addResult(captions);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

void CaptionReader::cancel()
{
    m_processes.cancel();
}
