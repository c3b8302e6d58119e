#pragma once

#include "data/plan/frame_filter_builder.h"
#include "data/plan/watermark_filter_builder.h"
#include "domain/models/clip_format.h"
#include "domain/models/clip_spec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Which source streams a clip keeps, by the encoder's stream numbers. Without a selection the
// encoder's own default choice applies (one video, one audio).
struct StreamSelection {
    QList<qint64> video;
    QList<qint64> audio;
    QList<qint64> subtitles;
    QList<qint64> attachments;

    bool operator==(const StreamSelection &) const = default;
};

// The most a re-encoded clip's streams may take, so that the clip keeps to a size: the picture is
// held to its rate over any second, each sound encoded at its rate.
struct RateCap {
    qint64 videoBitsPerSecond = 0;
    qint64 audioBitsPerSecond = 0;
};

struct SplitCommandRequest {
    std::chrono::microseconds start{0};
    std::chrono::microseconds duration{0};
    QString inputPath;
    QString outputPath;
    std::optional<FrameFilterPlan> framePlan;
    std::optional<WatermarkFilterPlan> watermark;
    std::optional<QString> partLabelFilter;
    QString videoEncoder;
    // Lets the source be read only as a local file, never through another protocol.
    bool restrictSourceProtocols = false;
    std::optional<StreamSelection> streams;
    // The re-encoded picture's pixel format ("yuv420p"), when the source's is not already one.
    std::optional<QString> pixelFormat;
    // Marks the re-encoded picture as SDR BT.709 (after tone-mapping an HDR source).
    bool tagAsBt709 = false;
    // A stream copy shifts timestamps to start at zero; off where a cover picture would keep
    // the sound from starting at zero.
    bool shiftTimestampsToZero = true;
    // Re-encode even without any filter, so the clip starts and ends exactly where planned.
    bool reencode = false;
    // Set when the clip must keep to a size.
    std::optional<RateCap> rateCap;
    // A preset's format: its profile and sound codec when encoding.
    std::optional<ClipFormat> clipFormat;
    // A copy whose sound is encoded to the format's codec.
    bool reencodeSound = false;
};

// One encoder run that writes consecutive clips of a stream copy through the segment muxer.
struct SegmentCopyRequest {
    QString inputPath;
    QString outputFolder;
    // The clips this run writes, consecutive and in order; each starts at a key frame of the source.
    QList<ClipSpec> clips;
    bool restrictSourceProtocols = false;
    std::optional<StreamSelection> streams;
    // A source with a picture is cut on its key frames; a sound alone at the packet nearest each time.
    bool hasPicture = true;
    // Where the run stops reading, when later clips are left to another run; none: the source's end.
    std::optional<std::chrono::microseconds> end;
    // Set when each clip's sound is cut on its own and joined to its picture afterwards. The muxer
    // cuts in decode order, so with B-frames the sound just before a cut would go to the next clip:
    // the run writes the picture with any other kept stream ("Part-N") and the sound ("Sound-N")
    // into this folder, both keeping the source's times shifted by kPieceOffset.
    std::optional<QString> piecesFolder;
};

// One clip's picture and sound pieces, written by a segment copy, and the clip they make.
struct PieceJoin {
    QString picturePath;
    QString soundPath;
    QString outputPath;
    // Where the clip starts in the pieces' times.
    std::chrono::microseconds start{0};
};

// One run that joins the pieces of several clips, each into its own clip.
struct PieceJoinRequest {
    QList<PieceJoin> joins;
    // The streams the copy kept, so each clip lists them in the source's order.
    std::optional<StreamSelection> streams;
};

// One encoder run that re-encodes consecutive clips and cuts them through the segment muxer.
struct SegmentEncodeRequest {
    // The source, filters and codecs, as for one clip; its start, duration and output path are not used.
    SplitCommandRequest encoding;
    QString outputFolder;
    // The clips this run writes, consecutive and in order.
    QList<ClipSpec> clips;
};

// The argument list (program excluded) of one encoder run for one clip.
class FFmpegCommandBuilder {
public:
    // ffmpeg 5.1 refuses an expression that chains about a hundred terms in one sum; the sums of
    // one-run re-encodes are nested in groups of at most this many, which keeps any length parseable.
    static constexpr qsizetype kTermsPerSum = 50;
    // The segment muxer cuts every 2 s unless told otherwise: a run of one clip is given a cut
    // this far away (seconds), which no source reaches.
    static constexpr qint64 kNeverCutSeconds = 100'000'000;
    // Pieces keep the source's times shifted by this much, so that no packet read ahead of its
    // time (B-frames, a sound's priming) gets a negative time, which a muxer would shift away.
    static constexpr std::chrono::seconds kPieceOffset{10};

    QStringList buildSplitCommand(const SplitCommandRequest &request) const;
    // Every clip of the request in one run: the source is read once, each packet lands in one clip,
    // and the muxer names each clip on standard output ("Part-3.mp4,<start>,<end>") once it is closed.
    QStringList buildSegmentCopyCommand(const SegmentCopyRequest &request) const;
    // Where a clip of such a run with pieces starts in the pieces' times.
    static std::chrono::microseconds pieceStart(const SegmentCopyRequest &request, const ClipSpec &clip);
    // Each clip from its two pieces, picture and sound placed at their own times.
    QStringList buildPieceJoinCommand(const PieceJoinRequest &request) const;

    // Every clip of the request re-encoded in one run: the source is decoded once, a key frame is
    // forced at each clip's first frame and the muxer cuts there, naming each clip as for a copy.
    QStringList buildSegmentEncodeCommand(const SegmentEncodeRequest &request) const;
    // The part label's text for such a run: the texts around the clip's number, the number worked
    // out by drawtext from the frame's time ({"Part", ""} -> "Part%{eif:3+gte(t,1.999900)+...:d}").
    static QString segmentLabelText(const QStringList &around, const QList<ClipSpec> &clips);
    // The terms added up in nested groups of at most kTermsPerSum ("(a+b+...)+(...)").
    static QString nestedSum(QStringList terms);

    // The segment muxer's file name pattern: the folder with its "%" doubled, then the prefix
    // ("Part-"), "%d." and the extension of the clips.
    static QString segmentPattern(const QString &outputFolder, const QString &clipFileName,
                                  const QString &prefix = QStringLiteral("Part-"));
    // The filters with the frames' times moved to the source's time line while they run, for a run
    // whose first frame lies `offset` into the source, and back after them. The shift is a whole
    // number of time-base units, so that moving back restores every time exactly.
    static QString onSourceTimeLine(const QString &filters, std::chrono::microseconds offset);
    // Seconds with six decimals, the form the segment muxer and "-ss" read without losing precision.
    static QString formatSeconds(std::chrono::microseconds d);

    // "HH:MM:SS.mmm", sub-millisecond time cut off.
    static QString formatTimestamp(std::chrono::microseconds d);

    // For an MP4 or MOV clip (".mp4", ".m4v", ".m4a", ".mov"), the options that write its index
    // before its media, so it plays while it is still downloading: "-movflags +faststart" for a
    // file written directly; the segment muxer ignores that option without a word and takes it as
    // "-segment_format_options movflags=+faststart". Nothing for other containers.
    static QStringList faststartArguments(const QString &clipFileName, bool segmentMuxer);

    // The speed options that go with a video encoder; the encoder trial uses the very same.
    static QStringList videoEncoderOptions(const QString &encoder);

private:
    // One segment output of a run.
    struct SegmentOutput {
        QString folder;
        QString prefix = QStringLiteral("Part-");
        // A cut may come this little before its time (a re-encode's frame times).
        bool marginBeforeCuts = false;
        // Named on standard output as each file closes; a run lists one output only.
        bool listed = true;
        // Pieces keep the run's times; clips start at zero.
        bool keepsTimes = false;
    };
    static QStringList segmentMuxerArguments(const QStringList &times, const QList<ClipSpec> &clips,
                                             const SegmentOutput &output);
    static std::chrono::microseconds copySeek(const SegmentCopyRequest &request);
};
