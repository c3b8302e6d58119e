#pragma once

#include "data/plan/job_planner.h"
#include "data/run/clip_verifier.h"
#include "data/run/clip_writing.h"
#include "data/run/job_stream.h"
#include "domain/models/packet_sizes.h"
#include "domain/models/processing_job.h"
#include "domain/repositories/ffmpeg_runner.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class JobRunner;
class StorageAccessor;

// One run of one job: the handle its caller holds. Everything it starts ends with it. It plans
// the clips, makes the job folder and the temporary files and chooses the encoder; then the way
// of writing the clips (one encoder run each, or one run for many) takes over and tells it what
// each clip became. It keeps the job's value and reports it, and ends the job.
class JobRun : public JobStream {
    Q_OBJECT
public:
    using microseconds = std::chrono::microseconds;

    JobRun(JobRunner &owner, const ProcessingJob &job);
    ~JobRun() override;

    // Ends the run without a further word: its caller or its runner is going away. The encoder
    // is stopped and the partial clip, the temporary files and an empty new folder are removed.
    void abandon();

    // What the way of writing works from, once the run has handed over to it.
    const ProcessingJob &job() const { return m_job; }
    const QList<ClipSpec> &plan() const { return m_plan; }
    const JobPlanner::ClipRecipe &recipe() const { return m_recipe; }
    const QString &encoder() const { return m_encoder; }
    bool isStreamCopy() const { return m_streamCopy; }
    bool drawsPartLabel() const { return m_recipe.partLabelFilter.has_value(); }
    // None once the runner has gone.
    StorageAccessor *storage() const;
    // The clip being written: its place in the plan and the file the encoder writes it to.
    qsizetype position() const { return m_clipPosition; }
    const QString &outputPath() const { return m_outputPath; }
    void setOutputPath(const QString &path) { m_outputPath = path; }
    // The encoder's last progress time in the running encoder run; -1 before its first.
    microseconds lastOutTime() const { return m_lastOutTime; }
    void resetClipTime() { m_clipDone = microseconds(0); }
    ClipVerifier &clipCheck() { return m_clipCheck; }

    // Starts the next encoder run, or ends the run when every clip is done or it was cancelled.
    void writeNext();
    // Writes the part label's text file; false when it could not be written (the job has failed).
    bool writePartLabel(const QString &text);
    // Starts one encoder run; false when it could not start (the job has then failed).
    bool startEncoder(const QStringList &arguments, std::function<void(int)> exited);
    void releaseProcess();
    // The one place where a finished encoder run is judged: the reason it failed, or none.
    ClipVerifier::Verdict judgeClip(int exitCode) const;

    // Counts the clip at the current position: written (with its length as the encoder reported
    // it, -1 when it did not) or failed for the verdict's reason, and moves on to the next.
    void recordClip(const ClipVerifier::Verdict &verdict, microseconds reportedLength);
    // Moves past the clip at the current position without counting it yet: its pieces wait.
    void moveToNextClip();
    // Counts a clip written, or failed, away from the current position.
    void recordWritten(const QString &path, qint64 bytes, microseconds reportedLength, microseconds planned);
    void recordFailure(const QString &path, const ClipVerifier::Verdict &verdict);
    bool isWritten(const QString &path) const { return m_written.contains(path); }
    // A clip counted as written whose closing the encoder reports as failed after all.
    void takeBackClip(const QString &path, const ClipVerifier::Verdict &verdict);

    void removePartialClip() { removeFile(m_outputPath); }
    void removeFile(const QString &path);
    // Reports the job's value; false when the run may not go on (its handle was deleted or it ended).
    bool reportIfStillWanted();
    void reportProgress();
    void finishRun(bool clipWasRunning = false);
    void failJob(const QString &reason);

protected:
    void begin() override;
    void stopRequested() override;

private:
    bool isActive() const;
    // After a step before the clips (a read of the file's facts): true when the run goes no
    // further, having ended as cancelled if it was cancelled meanwhile.
    bool stepEnded();
    // Takes the run out of its runner's hands, when it is the runner's active one.
    void leaveRunner();
    // The captions are read first: their gaps are where cuts seeking pauses may go too.
    void readCaptions();
    // A frame that follows the faces finds them first, the job's first step with its own progress.
    void findFacesOrGoOn();
    // Reads the natural breaks when the cuts seek them, then plans the cuts.
    void seekBreaksOrPlan();
    void readBreaks(BreakKinds kinds);
    // The breaks as the cuts seek them: with captions, their gaps count as pauses.
    void takeBreaks(std::optional<NaturalBreaks> breaks);
    // How the plan is cut: on the source's key frames (read first), or as planned.
    void choosePlanShape();
    void readKeyframes();
    void keyframesRead(const QList<microseconds> &keyframes);
    // A copy held to a size limit: the packets' sizes are read (once the key frames are known)
    // and the clips cut again where they would be over it.
    bool holdsCopyToSize() const;
    void readPacketSizes();
    void planWithinSize();
    // Once every clip is written: a clip over the size limit is not handed over. The clips are
    // cut again from a limit lowered by the overshoot and written afresh; when the rounds are
    // used up, an over-size clip is taken back as failed. True while a new round runs.
    bool cutAgainOverLimit();
    void startWriting();
    void planReady();
    // The job folder exists; false when it could not be made (the job has then failed).
    // What keeps the user's name or label template from being used; none when both can be.
    std::optional<QString> namingProblem() const;
    bool makeJobFolder();
    void prepareTemporaryFiles();
    void chooseEncoder();
    void encoderChosen(const QString &encoder);
    void lineReceived(const QString &line);
    void clipFailedToRun(const QString &message);
    // Keeps what a written clip is: its length as the encoder reported it (or as planned, when it
    // did not) and its size on disk.
    void noteWritten(const QString &path, qint64 bytes, microseconds reportedLength, microseconds planned);
    void removeFolderIfEmpty();
    JobProgress progressNow(bool clipRunning) const;
    void endRun();
    void cleanUp();
    microseconds elapsed() const;

    QPointer<JobRunner> m_owner;
    const ProcessingJob m_job;
    ProcessingJob m_latest;
    QList<ClipSpec> m_plan;
    microseconds m_planDuration{0};
    bool m_folderCreated = false;
    bool m_waitingForEncoder = false;
    bool m_waitingForKeyframes = false;
    bool m_clipsStarted = false;
    // A stream copy cut where the source allows (on its key frames, or a sound at its packets)
    // is written by one encoder run for many clips.
    bool m_copiesInOneRun = false;
    // Said in the job's notes when the key frames allow fewer clips than were asked for.
    QString m_keyframeNote;
    // Why the clips cannot be cut within their limits; the job fails with it before writing.
    QString m_planProblem;
    // The natural breaks the cuts seek, once found; and whether the plan has moved to them.
    std::optional<NaturalBreaks> m_breaks;
    bool m_waitingForBreaks = false;
    bool m_snapped = false;
    QString m_breaksNote;
    // The captions burned in, once read.
    std::optional<Captions> m_captions;
    bool m_waitingForCaptions = false;
    bool m_captionScriptWritten = false;
    // The faces the frame follows, with the changes of shot, once found; none when they could not
    // be sought (the frame then stays where placed).
    std::optional<FaceTrack> m_faces;
    bool m_waitingForFaces = false;
    bool m_followCommandsWritten = false;
    QString m_facesNote;
    // What a copy held to a size limit plans from: the key frames, the packets' sizes, the plan
    // before it was cut for size, the limit it was cut for (lower than asked after an overshoot)
    // and how many times it was written.
    QList<microseconds> m_keyframes;
    std::optional<PacketSizes> m_packetSizes;
    QList<ClipSpec> m_unsizedPlan;
    qint64 m_planningLimit = 0;
    int m_sizeRounds = 0;
    bool m_waitingForSizes = false;
    QTimer m_ticker;

    bool m_temporaryPathsKnown = false;
    bool m_watermarkTextWritten = false;
    bool m_cleanedUp = false;
    JobPlanner::ClipRecipe m_recipe;
    QString m_encoder;
    bool m_streamCopy = false;
    std::unique_ptr<ClipWriting> m_writing;

    microseconds m_stopwatchStart{0};
    QList<QString> m_written;
    QHash<QString, WrittenClip> m_writtenFacts;
    QList<ClipFailure> m_failures;
    microseconds m_lastOutTime{-1};
    qsizetype m_clipPosition = 0;
    // Media time of the clips already ended, and how far the encoder is in the current one.
    microseconds m_mediaDone{0};
    microseconds m_clipDone{0};
    std::unique_ptr<FFmpegProcess> m_process;
    QString m_outputPath;
    double m_lastSpeed = 0.0;
    QStringList m_tail;
    ClipVerifier m_clipCheck;
};
