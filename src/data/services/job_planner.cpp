/*
 * Works out what the encoder needs for a job: the clips, the filters drawn on the picture, the
 * paths of the temporary text files and the argument list of each clip. planPieces computes once
 * what the clips share, and clipCommand joins it with the times and file name of one clip.
 * planCommands does both to list a whole job. JobRunner takes its pieces and commands from here
 * too, and writes the text files at the paths named here.
 */
#include "data/services/job_planner.h"

#include "data/services/ffmpeg_command_builder.h"
#include "data/services/part_label_filter_builder.h"
#include "data/services/split_service.h"

#include <QDir>

JobPlanner::Pieces JobPlanner::planPieces(const ProcessingJob &job, const QString &fontPath, const QString &tempDir)
{
    Pieces pieces;
    pieces.clips = SplitService().planClips(job.splitConfig, job.mediaFile);
    // Both paths are filled in before the early return below, so a caller has them even for a
    // source without video.
    pieces.watermarkTextFile = watermarkTextFilePath(tempDir, job.id);
    pieces.partLabelTextFile = partLabelTextFilePath(tempDir, job.id);

    const WatermarkConfig &watermark = job.watermarkConfig;
    // An enabled text watermark that has no text yields an empty string, not an absent one, which
    // still tells JobRunner that a text file is wanted.
    if (watermark.enabled && watermark.type == WatermarkType::text)
        pieces.watermarkText = watermark.text.value_or(QString());

    // A source without video gets no frame, watermark or label: its clips are stream copies.
    const MediaFile &media = job.mediaFile;
    if (!media.hasVideo()) return pieces;

    pieces.frame = FrameFilterBuilder().build(job.frameConfig, media.height, media.width);
    // The picture the overlays land on: the encoded output frame when reframing, the source otherwise.
    QSize frame(int(media.width), int(media.height));
    // Overlays are measured against the size that is really encoded: a manual frame of 1081 x 1921
    // counts as 1082 x 1922 here.
    if (pieces.frame) {
        if (const std::optional<QSize> target = FrameFilterBuilder::targetFrameSize(job.frameConfig))
            frame = FrameFilterBuilder::encodedFrameSize(*target);
    }
    pieces.labelFrame = frame;

    pieces.watermark = WatermarkFilterBuilder(fontPath).build(watermark, pieces.watermarkTextFile, frame.width());
    pieces.partLabelFilter = PartLabelFilterBuilder(fontPath).build(job.partLabelConfig, frame.height(), frame.width(),
                                                                    pieces.partLabelTextFile);
    return pieces;
}

QStringList JobPlanner::clipCommand(const ProcessingJob &job, const Pieces &pieces, const ClipSpec &clip,
                                    const QString &videoEncoder)
{
    SplitCommandRequest request;
    request.start = clip.start;
    request.duration = clip.duration;
    request.inputPath = job.mediaFile.path;
    request.outputPath = clipOutputPath(job, clip);
    request.framePlan = pieces.frame;
    request.watermark = pieces.watermark;
    request.partLabelFilter = pieces.partLabelFilter;
    request.videoEncoder = videoEncoder;
    return FFmpegCommandBuilder().buildSplitCommand(request);
}

// The commands of one job share a single label filter and thus a single label file. Whoever runs
// them has to write the text of a clip into that file before starting its command, as JobRunner
// does.
QList<QStringList> JobPlanner::planCommands(const ProcessingJob &job, const QString &videoEncoder,
                                            const QString &fontPath, const QString &tempDir)
{
    const Pieces pieces = planPieces(job, fontPath, tempDir);
    QList<QStringList> commands;
    commands.reserve(pieces.clips.size());
    for (const ClipSpec &clip : pieces.clips)
        commands.append(clipCommand(job, pieces, clip, videoEncoder));
    return commands;
}

QString JobPlanner::clipOutputPath(const ProcessingJob &job, const ClipSpec &clip)
{
    return joinPath(job.outputFolder, clip.fileName);
}

QString JobPlanner::partLabelText(const ClipSpec &clip)
{
    return QStringLiteral("Part") + QString::number(clip.index);
}

// The job id in the name keeps the files of different jobs apart in the shared temporary folder.
QString JobPlanner::watermarkTextFilePath(const QString &tempDir, const QString &jobId)
{
    return joinPath(tempDir, QStringLiteral("vorlane_watermark_") + jobId + QStringLiteral(".txt"));
}

QString JobPlanner::partLabelTextFilePath(const QString &tempDir, const QString &jobId)
{
    return joinPath(tempDir, QStringLiteral("vorlane_partlabel_") + jobId + QStringLiteral(".txt"));
}

// Adds a separator only where one is needed: "out" and "out/" both lead to a file inside that
// folder, and an empty folder leaves the bare name. A trailing slash of either kind counts on
// every platform.
QString JobPlanner::joinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QDir::separator() + name;
}
