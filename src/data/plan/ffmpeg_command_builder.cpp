#include "data/plan/ffmpeg_command_builder.h"

#include "core/paths.h"
#include "data/plan/split_service.h"

#include <QFileInfo>

#include <algorithm>

using std::chrono::microseconds;

namespace {

// How far before its planned time a frame may start and still open the next clip of a one-run
// re-encode; far below any frame interval.
constexpr microseconds kCutMargin{100};
// How far past a key frame a copy run asks the demuxer to seek: far below any frame interval.
constexpr microseconds kSeekPastKeyframe{1000};

QString lowerSuffix(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

// Video and audio codec arguments for a re-encode, chosen from the output's container:
// WebM takes only VP8/VP9/AV1 with Vorbis/Opus, the audio-only containers their own codec,
// every other container H.264 from the chosen encoder with AAC.
QStringList codecArguments(const QString &outputPath, const QString &videoEncoder,
                           const std::optional<ClipFormat> &format)
{
    const QString suffix = lowerSuffix(outputPath);
    if (suffix == QStringLiteral("webm")) {
        return {QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"), QStringLiteral("-deadline"),
                QStringLiteral("realtime"), QStringLiteral("-cpu-used"), QStringLiteral("8"), QStringLiteral("-row-mt"),
                QStringLiteral("1"), QStringLiteral("-crf"), QStringLiteral("32"), QStringLiteral("-b:v"),
                QStringLiteral("0"),
                // The encoder drops a source's alpha: its tag must not say the clip has one.
                QStringLiteral("-metadata:s:v:0"), QStringLiteral("alpha_mode="), QStringLiteral("-c:a"),
                QStringLiteral("libopus")};
    }
    QStringList args{QStringLiteral("-c:v"), videoEncoder};
    args << FFmpegCommandBuilder::videoEncoderOptions(videoEncoder);
    if (format) {
        // MP4 would otherwise fill a picture that starts after the sound (Matroska with MP3) with a
        // repeated first frame: the source's frames are kept as they are.
        args << QStringLiteral("-profile:v") << format->videoProfile << QStringLiteral("-fps_mode")
             << QStringLiteral("vfr") << QStringLiteral("-c:a") << format->audioCodec << QStringLiteral("-ar")
             << QString::number(format->audioSampleRate);
        return args;
    }
    args << QStringLiteral("-c:a");
    if (suffix == QStringLiteral("mp3"))
        args << QStringLiteral("libmp3lame");
    else if (suffix == QStringLiteral("flac"))
        args << QStringLiteral("flac");
    else if (suffix == QStringLiteral("wav"))
        args << QStringLiteral("pcm_s16le");
    else
        args << QStringLiteral("aac");
    return args;
}

QStringList mapsOf(const QList<qint64> &indexes)
{
    QStringList args;
    for (const qint64 index : indexes)
        args << QStringLiteral("-map") << QStringLiteral("0:") + QString::number(index);
    return args;
}

// Every kept stream, in the source's order: a copied clip lists its streams as the source does.
QList<qint64> inSourceOrder(const StreamSelection &streams)
{
    QList<qint64> all = streams.video + streams.audio + streams.subtitles + streams.attachments;
    std::sort(all.begin(), all.end());
    return all;
}

// The filters, stream maps and codecs of a re-encode: everything between the inputs and the output.
QStringList encodeArguments(const SplitCommandRequest &r)
{
    QStringList args;
    if (r.watermark && r.watermark->filterComplex) {
        QString graph = *r.watermark->filterComplex;
        if (r.framePlan) {
            const QString source = QStringLiteral("[0:v]");
            const qsizetype at = graph.indexOf(source);
            if (at >= 0) graph.replace(at, source.size(), QStringLiteral("[framed]"));
            graph = source + r.framePlan->filter + QStringLiteral("[framed];") + graph;
        }
        QStringList maps = r.watermark->outputMaps;
        if (r.partLabelFilter) {
            graph += QStringLiteral(";[outv]") + *r.partLabelFilter + QStringLiteral("[labeled]");
            maps = {QStringLiteral("-map"), QStringLiteral("[labeled]"), QStringLiteral("-map"),
                    QStringLiteral("0:a?")};
        }
        args << QStringLiteral("-filter_complex") << graph << maps;
        // The graph's maps already take every audio stream; subtitles are copied beside them.
        if (r.streams) args << mapsOf(r.streams->subtitles);
    } else {
        QStringList chain;
        if (r.framePlan) chain << r.framePlan->filter;
        if (r.watermark && r.watermark->videoFilter) chain << *r.watermark->videoFilter;
        if (r.partLabelFilter) chain << *r.partLabelFilter;
        if (r.streams) {
            // The filter chain applies to the one picture; every sound and subtitle stream goes along.
            args << mapsOf(r.streams->video.mid(0, 1)) << mapsOf(r.streams->audio) << mapsOf(r.streams->subtitles);
        }
        if (!chain.isEmpty()) args << QStringLiteral("-vf") << chain.join(u',');
    }

    args << codecArguments(r.outputPath, r.videoEncoder, r.clipFormat);
    if (r.rateCap) {
        // The encoder keeps its quality setting but never passes the rate over a second's
        // buffer, so the whole clip stays within rate × (length + 1 s).
        if (r.rateCap->videoBitsPerSecond > 0) {
            const QString rate = QString::number(r.rateCap->videoBitsPerSecond);
            if (lowerSuffix(r.outputPath) == QStringLiteral("webm")) args << QStringLiteral("-b:v") << rate;
            args << QStringLiteral("-maxrate") << rate << QStringLiteral("-bufsize") << rate;
        }
        if (r.rateCap->audioBitsPerSecond > 0)
            args << QStringLiteral("-b:a") << QString::number(r.rateCap->audioBitsPerSecond);
    }
    if (r.streams && !r.streams->subtitles.isEmpty()) args << QStringLiteral("-c:s") << QStringLiteral("copy");
    if (r.pixelFormat) args << QStringLiteral("-pix_fmt") << *r.pixelFormat;
    if (r.tagAsBt709) {
        args << QStringLiteral("-color_primaries") << QStringLiteral("bt709") << QStringLiteral("-color_trc")
             << QStringLiteral("bt709") << QStringLiteral("-colorspace") << QStringLiteral("bt709");
    }
    return args;
}

} // namespace

QStringList FFmpegCommandBuilder::buildSplitCommand(const SplitCommandRequest &r) const
{
    QStringList args{QStringLiteral("-y"), QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-ss"),
                     formatTimestamp(r.start)};
    if (r.restrictSourceProtocols) args << QStringLiteral("-protocol_whitelist") << QStringLiteral("file");
    args << QStringLiteral("-i") << r.inputPath;
    if (r.watermark) args << r.watermark->extraInputs;
    args << QStringLiteral("-t") << formatTimestamp(r.duration);

    if (!r.watermark && !r.framePlan && !r.partLabelFilter && !r.reencode) {
        if (r.streams) args << mapsOf(inSourceOrder(*r.streams));
        args << QStringLiteral("-c") << QStringLiteral("copy");
        // A copied FLAC stream keeps the source's STREAMINFO, so players would show the whole
        // source's length; FLAC is lossless, so encoding it again changes nothing but the header.
        if (lowerSuffix(r.outputPath) == QStringLiteral("flac"))
            args << QStringLiteral("-c:a") << QStringLiteral("flac");
        if (r.reencodeSound && r.clipFormat)
            args << QStringLiteral("-c:a") << r.clipFormat->audioCodec << QStringLiteral("-ar")
                 << QString::number(r.clipFormat->audioSampleRate);
        if (r.shiftTimestampsToZero) args << QStringLiteral("-avoid_negative_ts") << QStringLiteral("make_zero");
        args << faststartArguments(r.outputPath, false) << r.outputPath;
        return args;
    }

    args << encodeArguments(r);
    // A clip of its own keeps the source's pictures as they are, each at its own time. A constant
    // frame rate (MP4's default) fills the start of a clip whose first picture lies more than half
    // a frame after it (a cut between two frames) with a copy of that picture, so a frame lands in
    // two clips; a time base of one frame would move it half a frame later instead, and the clip's
    // last picture past its end. AVI keeps no picture times: its frames are counted.
    if (lowerSuffix(r.outputPath) != QStringLiteral("avi")) {
        if (!r.clipFormat) args << QStringLiteral("-fps_mode") << QStringLiteral("vfr");
        args << QStringLiteral("-enc_time_base:v") << QStringLiteral("-1");
    }
    args << faststartArguments(r.outputPath, false) << r.outputPath;
    return args;
}

QStringList FFmpegCommandBuilder::faststartArguments(const QString &clipFileName, bool segmentMuxer)
{
    static const QStringList movies{QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("m4a"),
                                    QStringLiteral("mov")};
    if (!movies.contains(lowerSuffix(clipFileName))) return {};
    if (segmentMuxer) return {QStringLiteral("-segment_format_options"), QStringLiteral("movflags=+faststart")};
    return {QStringLiteral("-movflags"), QStringLiteral("+faststart")};
}

microseconds FFmpegCommandBuilder::copySeek(const SegmentCopyRequest &r)
{
    if (r.clips.isEmpty()) return microseconds(0);
    const microseconds first = r.clips.first().start;
    // A later run reads from its first clip on. For a picture the demuxer seeks to the key frame at
    // or before the time asked, so asking just past the planned key frame lands exactly on it; an
    // output-side start would drop a key frame decoded before its time (B-frames). A sound alone
    // may seek to a packet long before (a Matroska cluster): the packets before it are dropped by
    // an output-side start at zero, to the packet.
    return first.count() <= 0 ? microseconds(0) : r.hasPicture ? first + kSeekPastKeyframe : first;
}

microseconds FFmpegCommandBuilder::pieceStart(const SegmentCopyRequest &request, const ClipSpec &clip)
{
    return kPieceOffset + clip.start - copySeek(request);
}

QStringList FFmpegCommandBuilder::buildSegmentCopyCommand(const SegmentCopyRequest &r) const
{
    if (r.clips.isEmpty()) return {};
    const microseconds seek = copySeek(r);
    // The segment muxer starts a clip at the first key frame at or after each time. Asking a
    // millisecond before the planned key frame keeps a time rounded in print from skipping it.
    const microseconds lead = r.hasPicture ? microseconds(1000) : microseconds(0);
    // The muxer reads its times on the output's clock, which pieces shift.
    const microseconds shift = r.piecesFolder ? microseconds(kPieceOffset) : microseconds(0);
    const auto relative = [&](microseconds t) {
        return formatSeconds(std::max(microseconds(0), t - lead - seek) + shift);
    };

    QStringList times;
    for (qsizetype i = 1; i < r.clips.size(); ++i)
        times << relative(r.clips.at(i).start);
    // A run that leaves later clips to the next one cuts at its end too: with B-frames the key
    // frame there is read before its time, and it starts a clip that is removed, not this one.
    if (r.end) times << relative(*r.end);

    QStringList args{QStringLiteral("-y"), QStringLiteral("-progress"), QStringLiteral("pipe:1")};
    if (seek.count() > 0) args << QStringLiteral("-ss") << formatSeconds(seek);
    if (r.restrictSourceProtocols) args << QStringLiteral("-protocol_whitelist") << QStringLiteral("file");
    args << QStringLiteral("-i") << r.inputPath;
    // Options of one output: where it stops reading, and the copy.
    QStringList common;
    if (r.end) common << QStringLiteral("-t") << formatSeconds(*r.end - seek);
    common << QStringLiteral("-c") << QStringLiteral("copy");

    if (!r.piecesFolder) {
        if (seek.count() > 0 && !r.hasPicture) args << QStringLiteral("-ss") << QStringLiteral("0");
        if (r.streams) args << mapsOf(inSourceOrder(*r.streams));
        args << common << segmentMuxerArguments(times, r.clips, {.folder = r.outputFolder});
        return args;
    }

    const QString offset = formatSeconds(kPieceOffset);
    if (r.streams) {
        QList<qint64> others = r.streams->video + r.streams->subtitles + r.streams->attachments;
        std::sort(others.begin(), others.end());
        args << mapsOf(others);
    } else {
        args << QStringLiteral("-map") << QStringLiteral("0:v");
    }
    args << common << QStringLiteral("-output_ts_offset") << offset
         << segmentMuxerArguments(times, r.clips, {.folder = *r.piecesFolder, .keepsTimes = true});

    if (r.streams) {
        QList<qint64> sound = r.streams->audio;
        std::sort(sound.begin(), sound.end());
        args << mapsOf(sound);
    } else {
        args << QStringLiteral("-map") << QStringLiteral("0:a");
    }
    // The demuxer's seek may land on sound from before the run's first clip: dropped here, to the packet.
    if (seek.count() > 0) args << QStringLiteral("-ss") << QStringLiteral("0");
    args << common << QStringLiteral("-output_ts_offset") << offset
         << segmentMuxerArguments(
                times, r.clips,
                {.folder = *r.piecesFolder, .prefix = QStringLiteral("Sound-"), .listed = false, .keepsTimes = true});
    return args;
}

QStringList FFmpegCommandBuilder::buildPieceJoinCommand(const PieceJoinRequest &r) const
{
    QStringList args{QStringLiteral("-y"), QStringLiteral("-progress"), QStringLiteral("pipe:1"),
                     QStringLiteral("-copyts")};
    // Both pieces keep the run's times: shifted alike, the sound stays where it was against the
    // picture, to the packet, instead of each piece being moved to start at zero on its own.
    for (const PieceJoin &join : r.joins) {
        const QString start = u'-' + formatSeconds(join.start);
        // Each input option holds for the next input only.
        for (const QString &piece : {join.picturePath, join.soundPath}) {
            args << QStringLiteral("-itsoffset") << start << QStringLiteral("-protocol_whitelist")
                 << QStringLiteral("file") << QStringLiteral("-i") << piece;
        }
    }
    const QList<qint64> all = r.streams ? inSourceOrder(*r.streams) : QList<qint64>{};
    for (qsizetype i = 0; i < r.joins.size(); ++i) {
        const QString picture = QString::number(2 * i), sound = QString::number(2 * i + 1);
        if (r.streams) {
            // The clip lists its streams in the source's order: each piece holds its own in that order.
            qint64 pictureAt = 0, soundAt = 0;
            for (const qint64 index : all) {
                const bool isSound = r.streams->audio.contains(index);
                args << QStringLiteral("-map")
                     << (isSound ? sound + u':' + QString::number(soundAt++)
                                 : picture + u':' + QString::number(pictureAt++));
            }
        } else {
            args << QStringLiteral("-map") << picture << QStringLiteral("-map") << sound;
        }
        args << QStringLiteral("-c") << QStringLiteral("copy") << faststartArguments(r.joins.at(i).outputPath, false)
             << r.joins.at(i).outputPath;
    }
    return args;
}

QStringList FFmpegCommandBuilder::buildSegmentEncodeCommand(const SegmentEncodeRequest &r) const
{
    if (r.clips.isEmpty()) return {};
    const microseconds origin = r.clips.first().start;
    const microseconds end = r.clips.last().start + r.clips.last().duration;

    // Frame times are only known to the encoder: each cut is the first frame at or after its
    // time, with a margin far below any frame interval for times printed in microseconds.
    QStringList times;
    QStringList forced;
    for (qsizetype i = 1; i < r.clips.size(); ++i) {
        const QString time = formatSeconds(std::max(microseconds(0), r.clips.at(i).start - origin - kCutMargin));
        times << time;
        forced << QStringLiteral("gte(t,%1)*eq(n_forced,%2)").arg(time).arg(i - 1);
    }

    QStringList args{QStringLiteral("-y"), QStringLiteral("-progress"), QStringLiteral("pipe:1")};
    if (origin.count() > 0) args << QStringLiteral("-ss") << formatSeconds(origin);
    if (r.encoding.restrictSourceProtocols) args << QStringLiteral("-protocol_whitelist") << QStringLiteral("file");
    args << QStringLiteral("-i") << r.encoding.inputPath;
    if (r.encoding.watermark) args << r.encoding.watermark->extraInputs;
    args << QStringLiteral("-t") << formatSeconds(end - origin);
    args << encodeArguments(r.encoding);
    // The segment muxer hides its clips' container from the frame timing: Matroska and WebM
    // keep each picture's own time, as they do when written directly.
    const QString extension = SplitService::extensionOf(r.clips.first().fileName).toLower();
    if (extension == QStringLiteral("mkv") || extension == QStringLiteral("webm"))
        args << QStringLiteral("-fps_mode") << QStringLiteral("vfr");
    // The muxer cuts in decode order: a B-frame encoder reads its key frame out ahead of its time,
    // and the sound in between would go to the next clip, hidden there. Without B-frames each
    // clip's sound begins with its first picture.
    if (r.encoding.videoEncoder == QStringLiteral("libx264") && extension != QStringLiteral("webm"))
        args << QStringLiteral("-bf") << QStringLiteral("0");
    // A key frame exactly where each clip starts, so the muxer can cut there and nowhere else.
    if (!forced.isEmpty()) args << QStringLiteral("-force_key_frames") << QStringLiteral("expr:") + nestedSum(forced);
    args << segmentMuxerArguments(times, r.clips, {.folder = r.outputFolder, .marginBeforeCuts = true});
    return args;
}

QStringList FFmpegCommandBuilder::segmentMuxerArguments(const QStringList &times, const QList<ClipSpec> &clips,
                                                        const SegmentOutput &output)
{
    QStringList args{QStringLiteral("-f"), QStringLiteral("segment")};
    if (!times.isEmpty())
        args << QStringLiteral("-segment_times") << times.join(u',');
    else
        args << QStringLiteral("-segment_time") << QString::number(kNeverCutSeconds);
    if (!times.isEmpty() && output.marginBeforeCuts)
        args << QStringLiteral("-segment_time_delta") << formatSeconds(kCutMargin);
    args << QStringLiteral("-segment_start_number") << QString::number(clips.first().index)
         << QStringLiteral("-reset_timestamps") << (output.keepsTimes ? QStringLiteral("0") : QStringLiteral("1"));
    if (output.listed) {
        args << QStringLiteral("-segment_list") << QStringLiteral("pipe:1") << QStringLiteral("-segment_list_type")
             << QStringLiteral("csv");
    }
    // Pieces are only read again by their join, which writes the clip's index first.
    if (!output.keepsTimes) args << faststartArguments(clips.first().fileName, true);
    args << segmentPattern(output.folder, clips.first().fileName, output.prefix);
    return args;
}

QString FFmpegCommandBuilder::segmentLabelText(const QStringList &around, const QList<ClipSpec> &clips)
{
    QStringList literals;
    for (QString text : around) {
        // Only the number is worked out: any other character is drawn as it is.
        literals
            << text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%"));
    }
    if (clips.isEmpty()) return literals.join(QString());
    const microseconds origin = clips.first().start;
    // drawtext works the number out on every frame: the first clip's, plus one for each cut passed.
    QStringList terms{QString::number(clips.first().index)};
    for (qsizetype i = 1; i < clips.size(); ++i)
        terms << QStringLiteral("gte(t,%1)")
                     .arg(formatSeconds(std::max(microseconds(0), clips.at(i).start - origin - kCutMargin)));
    return literals.join(QStringLiteral("%{eif:") + nestedSum(terms) + QStringLiteral(":d}"));
}

QString FFmpegCommandBuilder::nestedSum(QStringList terms)
{
    while (terms.size() > kTermsPerSum) {
        QStringList groups;
        for (qsizetype i = 0; i < terms.size(); i += kTermsPerSum)
            groups << u'(' + terms.mid(i, kTermsPerSum).join(u'+') + u')';
        terms = groups;
    }
    return terms.join(u'+');
}

QString FFmpegCommandBuilder::segmentPattern(const QString &outputFolder, const QString &clipFileName,
                                             const QString &prefix)
{
    QString extension = SplitService::extensionOf(clipFileName);
    // The muxer reads the pattern as a format: a "%" of the folder or the name stays itself only doubled.
    extension.replace(QStringLiteral("%"), QStringLiteral("%%"));
    QString folder = outputFolder;
    folder.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return Paths::join(folder, prefix + QStringLiteral("%d.") + extension);
}

QString FFmpegCommandBuilder::onSourceTimeLine(const QString &filters, microseconds offset)
{
    if (offset.count() <= 0) return filters;
    // setpts truncates: a shift that is not whole would come back a unit short, and a picture at
    // the clip's very end would slip inside it.
    const QString units = QStringLiteral("round(%1/TB)").arg(formatSeconds(offset));
    return QStringLiteral("setpts=PTS+") + units + u',' + filters + QStringLiteral(",setpts=PTS-") + units;
}

QString FFmpegCommandBuilder::formatSeconds(microseconds d)
{
    const qint64 us = std::max<qint64>(0, d.count());
    return QStringLiteral("%1.%2").arg(us / 1000000).arg(us % 1000000, 6, 10, QLatin1Char('0'));
}

QString FFmpegCommandBuilder::formatTimestamp(microseconds d)
{
    const qint64 us = std::max<qint64>(0, d.count());
    const qint64 totalMs = us / 1000;
    const qint64 ms = totalMs % 1000;
    const qint64 totalSeconds = totalMs / 1000;
    const qint64 seconds = totalSeconds % 60;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 hours = totalSeconds / 3600;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(ms, 3, 10, QLatin1Char('0'));
}

QStringList FFmpegCommandBuilder::videoEncoderOptions(const QString &encoder)
{
    if (encoder == QStringLiteral("h264_nvenc")) return {QStringLiteral("-preset"), QStringLiteral("p1")};
    if (encoder == QStringLiteral("h264_amf")) return {QStringLiteral("-quality"), QStringLiteral("speed")};
    // libx264, h264_qsv and anything else take x264-style preset names.
    return {QStringLiteral("-preset"), QStringLiteral("veryfast")};
}
