#include "data/plan/job_planner.h"

#include "core/paths.h"
#include "core/platform/font_locator.h"
#include "data/plan/caption_filter_builder.h"
#include "data/plan/clip_names.h"
#include "data/plan/ffmpeg_command_builder.h"
#include "data/plan/part_label_filter_builder.h"
#include "data/plan/rate_budget.h"
#include "data/plan/split_service.h"

#include <QFileInfo>

#include <algorithm>

JobPlanner::ClipRecipe JobPlanner::planPieces(const ProcessingJob &job, const QString &fontPath, const QString &tempDir)
{
    ClipRecipe recipe;
    recipe.clips = SplitService().planClips(job.splitConfig, job.mediaFile);
    recipe.watermarkTextFile = watermarkTextFilePath(tempDir, job.id);
    recipe.partLabelTextFile = partLabelTextFilePath(tempDir, job.id);

    const WatermarkConfig &watermark = job.watermarkConfig;
    if (watermark.enabled && watermark.type == WatermarkType::text)
        recipe.watermarkText = watermark.text.value_or(QString());

    // A source without video gets no frame, watermark or label: its clips are stream copies.
    const MediaFile &media = job.mediaFile;
    const std::optional<ClipFormat> &format = job.splitConfig.clipFormat;
    recipe.clipFormat = format;
    if (!media.hasVideo()) {
        if (format && media.audioCodec && *media.audioCodec != format->audioCodec) {
            recipe.reencodesSound = true;
            recipe.notes << tr("The sound is %1, which this preset's clips do not take: it is encoded to %2.")
                                .arg(media.audioCodec->toUpper(), format->audioCodec.toUpper());
        }
        return recipe;
    }

    // The source's picture as players show it (upright, square pixels) is what gets framed.
    recipe.frame = FrameFilterBuilder().build(job.frameConfig, media);
    if (job.frameConfig.followFaces) {
        if (const std::optional<FollowFrame> follow = FollowFilterBuilder::frameOf(job.frameConfig, media)) {
            recipe.follow = follow;
            recipe.followCommandFile = followCommandFilePath(tempDir, job.id);
            recipe.frame = FrameFilterPlan{
                FollowFilterBuilder::chain(*follow, FrameFilterBuilder::squarePixels(media), follow->window.fallback)};
        }
    }
    // The picture the overlays land on: the encoded output frame when reframing, the source's
    // shown picture with even sides otherwise.
    QSize frame = FrameFilterBuilder::encodedFrameSize(
        QSize(int(std::clamp<qint64>(media.width, 0, 16384)), int(std::clamp<qint64>(media.height, 0, 16384))));
    if (recipe.frame) {
        if (const std::optional<QSize> target = FrameFilterBuilder::targetFrameSize(job.frameConfig))
            frame = FrameFilterBuilder::encodedFrameSize(*target);
    }
    recipe.labelFrame = frame;

    recipe.watermark = WatermarkFilterBuilder(fontPath).build(watermark, recipe.watermarkTextFile, frame.width());
    recipe.partLabelFilter = PartLabelFilterBuilder(fontPath).build(job.partLabelConfig, frame.height(), frame.width(),
                                                                    recipe.partLabelTextFile);
    recipe.partLabelPassFilter = PartLabelFilterBuilder(fontPath).build(job.partLabelConfig, frame.height(),
                                                                        frame.width(), recipe.partLabelTextFile, true);
    if (job.captionConfig.enabled()) {
        recipe.captionScriptFile = captionScriptFilePath(tempDir, job.id);
        recipe.captionFontsFolder = QFileInfo(fontPath).absolutePath();
    }
    // Drawing on the source's own picture re-encodes it: odd sides and stretched pixels are fixed then.
    if (!recipe.frame && (recipe.watermark || recipe.partLabelFilter || recipe.captionScriptFile))
        recipe.frame = FrameFilterBuilder::evenSquarePicture(media);

    // A sound can be cut anywhere by a copy; only a picture needs re-encoding to cut between key frames.
    recipe.exactCuts = job.splitConfig.exactCuts;
    if (format && !fitsFormat(media, *format)) {
        recipe.exactCuts = true;
        recipe.notes << tr("This file's picture or sound is not what this preset's clips take: they are encoded to "
                           "H.264 and AAC.");
    }
    const bool reencode = recipe.needsVideoEncoder();
    recipe.streams = selectStreams(media, reencode, &recipe.notes,
                                   format ? std::optional<QString>(format->container) : std::nullopt);
    // A track that is burned in is not also kept as a track: it would show twice in players.
    if (recipe.captionScriptFile && recipe.streams && job.captionConfig.source == CaptionSource::track) {
        if (const MediaStream *track = media.subtitleTrack(job.captionConfig.track))
            recipe.streams->subtitles.removeAll(track->index);
    }
    if (reencode && format) recipe.pixelFormat = format->pixelFormat;
    // 10-bit and 4:4:4 pictures would come out in H.264 profiles many players refuse, and the
    // full-range formats of MJPEG cameras (yuvj420p) are deprecated: converted, the range is tagged.
    static const QStringList playable{QStringLiteral("yuv420p")};
    if (reencode && !media.pixelFormat.isEmpty() && !playable.contains(media.pixelFormat))
        recipe.pixelFormat = QStringLiteral("yuv420p");
    // HDR (PQ or HLG) shown as SDR looks washed out: tone-map it to BT.709 first, before any drawing.
    static const QStringList hdr{QStringLiteral("smpte2084"), QStringLiteral("arib-std-b67")};
    if (reencode && hdr.contains(media.colorTransfer)) {
        const QString toneMap = QStringLiteral("zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,"
                                               "tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,"
                                               "format=yuv420p");
        recipe.frame = FrameFilterPlan{recipe.frame ? toneMap + u',' + recipe.frame->filter : toneMap};
        recipe.pixelFormat = QStringLiteral("yuv420p");
        recipe.toneMapped = true;
    }
    return recipe;
}

namespace {

QString describeStream(const MediaStream &stream)
{
    // The probe's own type names ("video", "subtitle", ...) are shown as they are.
    const QString kind = stream.attachedPicture ? JobPlanner::tr("cover picture") : stream.type;
    return JobPlanner::tr("%1 stream %2").arg(kind, QString::number(stream.index)) +
           (stream.codec.isEmpty() ? QString() : QStringLiteral(" (") + stream.codec + u')');
}

} // namespace

bool JobPlanner::fitsFormat(const MediaFile &media, const ClipFormat &format)
{
    if (media.hasVideo() && (media.videoCodec != format.videoCodec || media.pixelFormat != format.pixelFormat))
        return false;
    return !media.audioCodec || *media.audioCodec == format.audioCodec;
}

std::optional<StreamSelection> JobPlanner::selectStreams(const MediaFile &media, bool reencode, QStringList *notes,
                                                         const std::optional<QString> &container)
{
    qsizetype videos = 0, audios = 0, others = 0;
    for (const MediaStream &stream : media.streams) {
        if (stream.type == QStringLiteral("video"))
            ++videos;
        else if (stream.type == QStringLiteral("audio"))
            ++audios;
        else
            ++others;
    }
    // One picture and one sound at most: the encoder's own choice already keeps everything.
    if (media.streams.isEmpty() || (videos <= 1 && audios <= 1 && others == 0)) return std::nullopt;

    const QString extension = container.value_or(SplitService::extensionOf(media.fileName)).toLower();
    const bool mp4Family =
        extension == QStringLiteral("mp4") || extension == QStringLiteral("mov") || extension == QStringLiteral("m4a");
    const bool matroska = extension == QStringLiteral("mkv");
    const bool webm = extension == QStringLiteral("webm");
    // These hold exactly one sound stream (and mp3 and flac a cover picture).
    const bool singleSound = extension == QStringLiteral("mp3") || extension == QStringLiteral("wav") ||
                             extension == QStringLiteral("aac") || extension == QStringLiteral("flac");
    const bool coverAllowed =
        mp4Family || matroska || extension == QStringLiteral("mp3") || extension == QStringLiteral("flac");

    StreamSelection selection;
    QStringList dropped;
    for (const MediaStream &stream : media.streams) {
        bool kept = false;
        if (stream.type == QStringLiteral("video")) {
            if (stream.attachedPicture) {
                kept = coverAllowed && !reencode;
            } else if (reencode) {
                kept = stream.index == media.videoStreamIndex;
            } else {
                kept = !singleSound;
            }
            if (kept) selection.video.append(stream.index);
        } else if (stream.type == QStringLiteral("audio")) {
            kept = !singleSound || selection.audio.isEmpty();
            if (kept) selection.audio.append(stream.index);
        } else if (stream.type == QStringLiteral("subtitle")) {
            if (matroska)
                kept = true;
            else if (mp4Family)
                kept = stream.codec == QStringLiteral("mov_text");
            else if (webm)
                kept = stream.codec == QStringLiteral("webvtt");
            if (kept) selection.subtitles.append(stream.index);
        } else if (stream.type == QStringLiteral("attachment")) {
            kept = matroska && !reencode;
            if (kept) selection.attachments.append(stream.index);
        }
        if (!kept) dropped.append(describeStream(stream));
    }
    if (!dropped.isEmpty() && notes) {
        notes->append(tr("Not kept in the clips (a .%1 clip cannot hold them here): %2.")
                          .arg(extension, dropped.join(QStringLiteral(", "))));
    }
    // The picture itself must always be there when the clip is re-encoded.
    if (reencode && selection.video.isEmpty() && media.videoStreamIndex >= 0)
        selection.video.append(media.videoStreamIndex);
    return selection;
}

SplitCommandRequest JobPlanner::clipRequest(const ProcessingJob &job, const ClipRecipe &recipe, const ClipSpec &clip,
                                            const QString &videoEncoder, double rateScale)
{
    SplitCommandRequest request;
    request.start = clip.start;
    request.duration = clip.duration;
    request.inputPath = job.mediaFile.path;
    request.outputPath = clipOutputPath(job, clip);
    request.framePlan = recipe.frame;
    if (recipe.followCommandFile && recipe.frame) {
        // The window moves on the source's time line from the run's first frame on.
        request.framePlan =
            FrameFilterPlan{FollowFilterBuilder::forRun(recipe.frame->filter, *recipe.followCommandFile, clip.start)};
    }
    if (recipe.captionScriptFile) {
        // Drawn on the framed picture, under the watermark and the label, from the run's first frame on.
        const QString captions =
            CaptionFilterBuilder::filter(*recipe.captionScriptFile, recipe.captionFontsFolder, clip.start);
        request.framePlan = FrameFilterPlan{request.framePlan ? request.framePlan->filter + u',' + captions : captions};
    }
    request.watermark = recipe.watermark;
    request.partLabelFilter = recipe.partLabelFilter;
    request.videoEncoder = videoEncoder;
    request.restrictSourceProtocols = true;
    request.streams = recipe.streams;
    request.pixelFormat = recipe.pixelFormat;
    request.tagAsBt709 = recipe.toneMapped;
    request.reencode = recipe.exactCuts;
    request.clipFormat = recipe.clipFormat;
    request.reencodeSound = recipe.reencodesSound;
    request.duration = soundCopyDuration(job, recipe, clip);
    if (job.splitConfig.maxClipBytes && recipe.needsVideoEncoder())
        request.rateCap = RateBudget::capFor(RateBudget::outputOf(job, recipe), clip.duration,
                                             *job.splitConfig.maxClipBytes, rateScale);
    // A cover picture keeps its own timestamp; shifting to zero would push the sound back instead.
    for (const MediaStream &stream : job.mediaFile.streams) {
        if (stream.attachedPicture) request.shiftTimestampsToZero = false;
    }
    return request;
}

std::chrono::microseconds JobPlanner::soundCopyDuration(const ProcessingJob &job, const ClipRecipe &recipe,
                                                        const ClipSpec &clip)
{
    // The MP3 muxer reads the encoder delay from the first packet that says how much to skip. A
    // clip from the middle of the file has no such packet until the source's last one, which says
    // "skip nothing" and ends up as a delay of -529 samples, written as 3567: players would drop
    // the first 80 ms. Such a clip ends before that packet, which loses less than one packet.
    const std::optional<std::chrono::microseconds> last = job.mediaFile.lastSoundPacket;
    if (!last || recipe.exactCuts || recipe.needsVideoEncoder() || clip.start.count() <= 0) return clip.duration;
    if (clip.start + clip.duration <= *last) return clip.duration;
    using std::chrono::milliseconds;
    // Whole milliseconds, as the command line writes them, and one less so rounding cannot let
    // the packet in.
    const milliseconds before = std::chrono::floor<milliseconds>(*last - clip.start) - milliseconds(1);
    return before.count() > 0 ? std::chrono::microseconds(before) : clip.duration;
}

QList<ClipSpec> JobPlanner::encodeClipsWithinSize(const ProcessingJob &job, const ClipRecipe &recipe,
                                                  const QList<ClipSpec> &clips)
{
    const SplitConfig &split = job.splitConfig;
    if (!split.maxClipBytes || !recipe.needsVideoEncoder() || !split.isBySizeAlone()) return clips;
    const std::chrono::microseconds length = RateBudget::lengthWithin(RateBudget::outputOf(job, recipe), *split.maxClipBytes);
    return ClipNames::named(CutPlanner::withinLongest(clips, length), split, job.mediaFile);
}

std::optional<QString> JobPlanner::encodeSizeProblem(const ProcessingJob &job, const ClipRecipe &recipe,
                                                     const QList<ClipSpec> &clips)
{
    if (!job.splitConfig.maxClipBytes || !recipe.needsVideoEncoder()) return std::nullopt;
    return RateBudget::problem(RateBudget::outputOf(job, recipe), clips, *job.splitConfig.maxClipBytes);
}

QStringList JobPlanner::clipCommand(const ProcessingJob &job, const ClipRecipe &recipe, const ClipSpec &clip,
                                    const QString &videoEncoder, double rateScale)
{
    return FFmpegCommandBuilder().buildSplitCommand(clipRequest(job, recipe, clip, videoEncoder, rateScale));
}

QList<QStringList> JobPlanner::planCommands(const ProcessingJob &job, const QString &videoEncoder,
                                            const QString &fontPath, const QString &tempDir)
{
    const ClipRecipe recipe = planPieces(job, fontPath, tempDir);
    QList<QStringList> commands;
    commands.reserve(recipe.clips.size());
    for (const ClipSpec &clip : recipe.clips)
        commands.append(clipCommand(job, recipe, clip, videoEncoder));
    return commands;
}

bool JobPlanner::copiesInOnePass(const ProcessingJob &job, const ClipRecipe &recipe)
{
    // A sound encoded on the way starts each clip afresh, clip by clip.
    if (recipe.needsVideoEncoder() || recipe.reencodesSound) return false;
    for (const MediaStream &stream : job.mediaFile.streams) {
        if (stream.attachedPicture) return false;
    }
    // A copied FLAC stream keeps the source's header; clip by clip it is encoded again (losslessly).
    // The MP3 muxer of a run for many clips gives every clip after the first the source's encoder
    // delay and padding, so players skip sound at their starts; clip by clip each is right.
    const QString extension = SplitService::extensionOf(job.mediaFile.fileName).toLower();
    if (!job.mediaFile.hasVideo() && (extension == QStringLiteral("flac") || extension == QStringLiteral("mp3")))
        return false;
    return true;
}

std::chrono::microseconds JobPlanner::snapWindow(const ProcessingJob &job, const QList<ClipSpec> &requested)
{
    return CutPlanner::windowFor(job.splitConfig.snapWindow, requested);
}

QList<ClipSpec> JobPlanner::snapToBreaks(const ProcessingJob &job, const QList<ClipSpec> &requested,
                                         const NaturalBreaks &breaks, const QList<std::chrono::microseconds> &keyframes,
                                         QList<CutPlanner::SnappedCut> *cuts)
{
    const QList<CutPlanner::SnappedCut> snapped =
        CutPlanner::snapToBreaks(requested, breaks, snapWindow(job, requested), keyframes);
    if (cuts) *cuts = snapped;
    QList<ClipSpec> clips = CutPlanner::clipsAt(requested, snapped, job.mediaFile.duration);
    // A copy keeps to the longest clip on its key frames; exact cuts do here.
    if (keyframes.isEmpty()) clips = CutPlanner::withinLongest(clips, job.splitConfig.maxClipLength);
    return ClipNames::named(clips, job.splitConfig, job.mediaFile);
}

CutPlanner::CutPlan JobPlanner::copyClips(const ProcessingJob &job, const QList<ClipSpec> &requested,
                                          const QList<std::chrono::microseconds> &keyframes)
{
    CutPlanner::CutPlan plan =
        CutPlanner::plan(requested, keyframes, job.mediaFile.duration, job.splitConfig.maxClipLength);
    // The names come from the clips' real cut times.
    plan.clips = ClipNames::named(plan.clips, job.splitConfig, job.mediaFile);
    return plan;
}

bool JobPlanner::encodesInOnePass(const ProcessingJob &job, const ClipRecipe &recipe, const QList<ClipSpec> &clips,
                                  const QString &videoEncoder)
{
    if (!recipe.needsVideoEncoder() || !job.mediaFile.hasVideo() || clips.size() < 2) return false;
    // A clip held to a size gets its own rate and is encoded again alone when it comes out larger.
    if (job.splitConfig.maxClipBytes) return false;
    // x264 and VP9 turn a forced key frame into a clean start; hardware encoders may leave it an
    // open one, where the muxer would not cut.
    const bool webm = SplitService::extensionOf(clips.first().fileName).toLower() == QStringLiteral("webm");
    if (!webm && videoEncoder != QStringLiteral("libx264")) return false;
    // Measured: one run saves about 80 % on 2-second clips and 35 % on 10-second ones.
    constexpr std::chrono::seconds longest{10};
    for (qsizetype i = 0; i + 1 < clips.size(); ++i) {
        if (clips.at(i).duration > longest) return false;
    }
    return true;
}

QList<ClipSpec> JobPlanner::clipsForOneRun(const QList<ClipSpec> &clips, qsizetype from, bool reencode)
{
    // Windows takes command lines of up to 32767 characters; each cut costs about 12 of them in
    // a copy and about 50 in a re-encode, which also numbers the clip and forces its key frame.
    const qsizetype limit = reencode ? 250 : 1000;
    return clips.mid(from, limit);
}

SegmentCopyRequest JobPlanner::copyRequest(const ProcessingJob &job, const ClipRecipe &recipe,
                                           const QList<ClipSpec> &clips, bool endsThePlan)
{
    SegmentCopyRequest request;
    request.hasPicture = job.mediaFile.hasVideo();
    if (!endsThePlan && !clips.isEmpty()) request.end = clips.last().start + clips.last().duration;
    request.inputPath = job.mediaFile.path;
    request.outputFolder = job.outputFolder;
    request.clips = clips;
    request.restrictSourceProtocols = true;
    request.streams = recipe.streams;
    if (joinsSoundPerClip(job, recipe)) request.piecesFolder = piecesFolder(job);
    return request;
}

QStringList JobPlanner::copyCommand(const ProcessingJob &job, const ClipRecipe &recipe, const QList<ClipSpec> &clips,
                                    bool endsThePlan)
{
    if (clips.isEmpty()) return {};
    return FFmpegCommandBuilder().buildSegmentCopyCommand(copyRequest(job, recipe, clips, endsThePlan));
}

bool JobPlanner::joinsSoundPerClip(const ProcessingJob &job, const ClipRecipe &recipe)
{
    const MediaFile &media = job.mediaFile;
    if (recipe.needsVideoEncoder() || !media.hasVideo()) return false;
    const bool keepsSound = recipe.streams ? !recipe.streams->audio.isEmpty() : media.audioCodec.has_value();
    if (!keepsSound) return false;
    // AVI keeps no presentation times, and WebM's codecs store their pictures in order.
    static const QStringList timed{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv")};
    if (!timed.contains(SplitService::extensionOf(media.fileName).toLower())) return false;
    for (const MediaStream &stream : media.streams) {
        if (stream.index == media.videoStreamIndex) return stream.reordersFrames;
    }
    return false;
}

QString JobPlanner::piecesFolder(const ProcessingJob &job)
{
    return Paths::join(job.outputFolder, QStringLiteral(".recipe"));
}

QString JobPlanner::piecePath(const ProcessingJob &job, const ClipSpec &clip, bool sound)
{
    QString name = ClipNames::workingName(clip);
    if (sound) name.replace(0, 5, QStringLiteral("Sound-"));
    return Paths::join(piecesFolder(job), name);
}

QStringList JobPlanner::joinCommand(const ProcessingJob &job, const ClipRecipe &recipe,
                                    const QList<ClipSpec> &passClips, const QList<ClipSpec> &clips, bool endsThePlan)
{
    const SegmentCopyRequest copy = copyRequest(job, recipe, passClips, endsThePlan);
    PieceJoinRequest request;
    for (const ClipSpec &clip : clips) {
        request.joins.append({.picturePath = piecePath(job, clip, false),
                              .soundPath = piecePath(job, clip, true),
                              .outputPath = clipOutputPath(job, clip),
                              .start = FFmpegCommandBuilder::pieceStart(copy, clip)});
    }
    request.streams = recipe.streams;
    return FFmpegCommandBuilder().buildPieceJoinCommand(request);
}

QStringList JobPlanner::encodeCommand(const ProcessingJob &job, const ClipRecipe &recipe, const QList<ClipSpec> &clips,
                                      const QString &videoEncoder)
{
    if (clips.isEmpty()) return {};
    SegmentEncodeRequest request;
    request.encoding = clipRequest(job, recipe, clips.first(), videoEncoder);
    request.encoding.partLabelFilter = recipe.partLabelPassFilter;
    request.outputFolder = job.outputFolder;
    request.clips = clips;
    return FFmpegCommandBuilder().buildSegmentEncodeCommand(request);
}

QString JobPlanner::passLabelText(const ProcessingJob &job, const QList<ClipSpec> &clips, qint64 total)
{
    return ClipNames::passLabelText(job.partLabelConfig.text, clips, total);
}

QString JobPlanner::clipOutputPath(const ProcessingJob &job, const ClipSpec &clip)
{
    return Paths::join(job.outputFolder, clip.fileName);
}

QString JobPlanner::partLabelText(const ProcessingJob &job, const ClipSpec &clip, qint64 total)
{
    return ClipNames::labelText(job.partLabelConfig.text, clip.index, total);
}

QString JobPlanner::watermarkTextFilePath(const QString &tempDir, const QString &jobId)
{
    return Paths::join(tempDir, QStringLiteral("vorlane_watermark_") + jobId + QStringLiteral(".txt"));
}

QString JobPlanner::captionScriptFilePath(const QString &tempDir, const QString &jobId)
{
    return Paths::join(tempDir, QStringLiteral("vorlane_captions_") + jobId + QStringLiteral(".ass"));
}

QString JobPlanner::followCommandFilePath(const QString &tempDir, const QString &jobId)
{
    return Paths::join(tempDir, QStringLiteral("vorlane_follow_") + jobId + QStringLiteral(".txt"));
}

QString JobPlanner::followCommands(const ClipRecipe &recipe, const FaceTrack &faces)
{
    if (!recipe.follow) return {};
    return FollowFilterBuilder::commands(FollowFilterBuilder::path(faces, *recipe.follow), *recipe.follow);
}

QString JobPlanner::captionScript(const ProcessingJob &job, const ClipRecipe &recipe, const Captions &captions)
{
    const QSize frame = recipe.labelFrame.value_or(QSize(int(job.mediaFile.width), int(job.mediaFile.height)));
    return CaptionFilterBuilder::script(captions, {.captions = job.captionConfig,
                                                   .label = job.partLabelConfig,
                                                   .watermark = job.watermarkConfig,
                                                   .frame = frame,
                                                   .fontFamily = FontLocator::defaultFontFamily()});
}

QString JobPlanner::partLabelTextFilePath(const QString &tempDir, const QString &jobId)
{
    return Paths::join(tempDir, QStringLiteral("vorlane_partlabel_") + jobId + QStringLiteral(".txt"));
}
