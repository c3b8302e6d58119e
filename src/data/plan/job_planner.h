#pragma once

#include "data/plan/cut_planner.h"
#include "domain/models/captions.h"
#include "data/plan/ffmpeg_command_builder.h"
#include "data/plan/follow_filter_builder.h"
#include "data/plan/frame_filter_builder.h"
#include "data/plan/watermark_filter_builder.h"
#include "domain/models/clip_spec.h"
#include "domain/models/processing_job.h"

#include <QCoreApplication>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Works out, without running anything, what a job's encoder runs will be: the clip plan, the
// recipe shared by all clips and each clip's argument list. The job runner and the command-line
// dry run both plan through here, so a dry run prints exactly what would run.
class JobPlanner {
    Q_DECLARE_TR_FUNCTIONS(JobPlanner)

public:
    JobPlanner() = delete;

    // How every clip of a job is made: the clips, the filters drawn on them, the streams they
    // keep, the formats they are written in and the temporary files the filters read.
    struct ClipRecipe {
        QList<ClipSpec> clips;
        // Present when a text watermark is on; written to watermarkTextFile before the first clip.
        std::optional<QString> watermarkText;
        QString watermarkTextFile;
        QString partLabelTextFile;
        std::optional<WatermarkFilterPlan> watermark;
        std::optional<FrameFilterPlan> frame;
        // The picture the watermark and the part label are drawn on; none for a source without video.
        std::optional<QSize> labelFrame;
        std::optional<QString> partLabelFilter;
        // The same label for one run that writes many clips: its number is worked out per frame.
        std::optional<QString> partLabelPassFilter;
        // The captions' script, written before the first clip from the captions read for the job;
        // none without captions. The renderer looks for fonts in captionFontsFolder.
        std::optional<QString> captionScriptFile;
        QString captionFontsFolder;
        // A frame that follows the faces: how the picture lies under the window, and the file of
        // commands that moves it, written before the first clip from the faces found.
        std::optional<FollowFrame> follow;
        std::optional<QString> followCommandFile;
        // Which source streams the clips keep; none when the encoder's default choice keeps them all.
        std::optional<StreamSelection> streams;
        // The re-encoded picture's pixel format when the source's would not play everywhere.
        std::optional<QString> pixelFormat;
        // An HDR source whose re-encoded picture is tone-mapped to SDR BT.709.
        bool toneMapped = false;
        // Source streams the clips cannot keep, in words for the job's result.
        QStringList notes;

        // Exact cuts asked for on a source with a picture: re-encoded even without any filter piece.
        // A preset's format the source does not fit re-encodes it too.
        bool exactCuts = false;
        // The format a preset writes the clips in; its codecs are used when they are encoded.
        std::optional<ClipFormat> clipFormat;
        // A sound alone whose codec the preset's format does not take: copied, but its sound encoded.
        bool reencodesSound = false;

        // Without any filter piece and without exact cuts the clips are cut by stream copy and no
        // encoder is chosen.
        bool needsVideoEncoder() const
        {
            return watermark || frame || partLabelFilter || captionScriptFile || exactCuts;
        }
    };

    static ClipRecipe planPieces(const ProcessingJob &job, const QString &fontPath, const QString &tempDir);

    // A re-encode held to a size and split by size alone: clips as long as the size holds at a rate
    // worth watching, in equal pieces. Other plans are given back as they are.
    static QList<ClipSpec> encodeClipsWithinSize(const ProcessingJob &job, const ClipRecipe &recipe,
                                                 const QList<ClipSpec> &clips);
    // Why a re-encode cannot keep its clips to the size at a rate worth watching; none when it can.
    static std::optional<QString> encodeSizeProblem(const ProcessingJob &job, const ClipRecipe &recipe,
                                                    const QList<ClipSpec> &clips);

    // How long a clip's copy reads: the planned length, except where an MP3 clip from the middle
    // of the source would take the source's last packet.
    static std::chrono::microseconds soundCopyDuration(const ProcessingJob &job, const ClipRecipe &recipe,
                                                       const ClipSpec &clip);
    // The argument list (program excluded) of one clip of the plan. A re-encode held to a size
    // gets rate caps from it; rateScale below 1 lowers them after a clip came out larger.
    static QStringList clipCommand(const ProcessingJob &job, const ClipRecipe &recipe, const ClipSpec &clip,
                                   const QString &videoEncoder, double rateScale = 1.0);

    // Every clip's argument list, in plan order; empty when the plan is empty.
    static QList<QStringList> planCommands(const ProcessingJob &job, const QString &videoEncoder,
                                           const QString &fontPath, const QString &tempDir);

    // The streams a clip of this source keeps in its container (the source's own, or the one a
    // preset names), and the words for those it cannot.
    static std::optional<StreamSelection> selectStreams(const MediaFile &media, bool reencode, QStringList *notes,
                                                        const std::optional<QString> &container = std::nullopt);
    // Whether a copy of this source already is what the format asks for: H.264 in the format's pixel
    // format, and its sound (if any) in the format's codec.
    static bool fitsFormat(const MediaFile &media, const ClipFormat &format);

    // Whether a stream copy of this source is written in one encoder run for all clips: a picture
    // cut on the source's key frames, a sound alone at the packet nearest each planned time.
    // Sources with a cover picture (whose timestamps the segment muxer would shift), FLAC files
    // (whose header would keep the whole source's length) and MP3 files go clip by clip.
    static bool copiesInOnePass(const ProcessingJob &job, const ClipRecipe &recipe);
    // How far a cut may move to a natural break: as set, or a fifth of the planned clip length,
    // at most 5 s.
    static std::chrono::microseconds snapWindow(const ProcessingJob &job, const QList<ClipSpec> &requested);
    // The requested clips with each cut moved to the best natural break within its window; with a
    // copy's key frames, only to one of them. cuts, when given, gets where each cut went and why.
    static QList<ClipSpec> snapToBreaks(const ProcessingJob &job, const QList<ClipSpec> &requested,
                                        const NaturalBreaks &breaks, const QList<std::chrono::microseconds> &keyframes,
                                        QList<CutPlanner::SnappedCut> *cuts = nullptr);
    // The copy's clips once its cuts are moved to the source's key frames.
    static CutPlanner::CutPlan copyClips(const ProcessingJob &job, const QList<ClipSpec> &requested,
                                         const QList<std::chrono::microseconds> &keyframes);
    // Whether a re-encode writes its clips in one encoder run instead of one run per clip: the
    // source is decoded once, which saves most of the time for short clips. Only with encoders
    // known to start a clean key frame exactly where asked; longer clips gain little.
    static bool encodesInOnePass(const ProcessingJob &job, const ClipRecipe &recipe, const QList<ClipSpec> &clips,
                                 const QString &videoEncoder);
    // The clips one encoder run writes from the given position of the plan on: the rest of it, in
    // runs whose cut times the command line can hold on every system.
    static QList<ClipSpec> clipsForOneRun(const QList<ClipSpec> &clips, qsizetype from, bool reencode);
    // The argument list of one run that copies the given consecutive clips; endsThePlan when no
    // clip of the plan comes after them.
    static QStringList copyCommand(const ProcessingJob &job, const ClipRecipe &recipe, const QList<ClipSpec> &clips,
                                   bool endsThePlan);
    // Whether a copy cuts each clip's sound on its own and joins it to the clip's picture after the
    // run: a source whose picture is stored out of order (B-frames) in a container that keeps each
    // packet's time, with a sound to keep.
    static bool joinsSoundPerClip(const ProcessingJob &job, const ClipRecipe &recipe);
    // The hidden folder in the job's folder where such a copy writes its pieces.
    static QString piecesFolder(const ProcessingJob &job);
    // A piece of a clip in that folder: its picture ("Part-N"), or its sound ("Sound-N").
    static QString piecePath(const ProcessingJob &job, const ClipSpec &clip, bool sound);
    // How many clips one run joins: an encoder start costs more than a small clip's join.
    static constexpr qsizetype kJoinsPerRun = 40;
    // The argument list of the run that joins the given clips' pieces; passClips are the clips of
    // the copy run that wrote them.
    static QStringList joinCommand(const ProcessingJob &job, const ClipRecipe &recipe, const QList<ClipSpec> &passClips,
                                   const QList<ClipSpec> &clips, bool endsThePlan);
    // The argument list of one run that re-encodes the given consecutive clips.
    static QStringList encodeCommand(const ProcessingJob &job, const ClipRecipe &recipe, const QList<ClipSpec> &clips,
                                     const QString &videoEncoder);
    // The part label's text file for such a run: each frame shows its own clip's number.
    // total: the clip count of the whole plan.
    static QString passLabelText(const ProcessingJob &job, const QList<ClipSpec> &clips, qint64 total);

    static QString clipOutputPath(const ProcessingJob &job, const ClipSpec &clip);
    // The text the part label shows on a clip, from the label's template: "Part3", "3/12".
    static QString partLabelText(const ProcessingJob &job, const ClipSpec &clip, qint64 total);
    static QString watermarkTextFilePath(const QString &tempDir, const QString &jobId);
    static QString partLabelTextFilePath(const QString &tempDir, const QString &jobId);
    static QString captionScriptFilePath(const QString &tempDir, const QString &jobId);
    static QString followCommandFilePath(const QString &tempDir, const QString &jobId);
    // The commands that move the window of a frame that follows the faces, from the faces found.
    static QString followCommands(const ClipRecipe &recipe, const FaceTrack &faces);
    // The captions' script for the job's clips, from the captions read for it.
    static QString captionScript(const ProcessingJob &job, const ClipRecipe &recipe, const Captions &captions);

private:
    static SegmentCopyRequest copyRequest(const ProcessingJob &job, const ClipRecipe &recipe,
                                          const QList<ClipSpec> &clips, bool endsThePlan);
    static SplitCommandRequest clipRequest(const ProcessingJob &job, const ClipRecipe &recipe, const ClipSpec &clip,
                                           const QString &videoEncoder, double rateScale = 1.0);
};
