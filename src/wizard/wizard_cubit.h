#pragma once

#include "core/await_future.h"
#include "data/probe/media_probing.h"
#include "data/run/batch_running.h"
#include "data/run/job_running.h"
#include "domain/repositories/break_finding.h"
#include "domain/repositories/caption_reading.h"
#include "domain/repositories/face_finding.h"
#include "domain/repositories/keyframe_probe.h"
#include "domain/repositories/settings_store.h"
#include "domain/repositories/storage_accessor.h"
#include "domain/models/preset.h"
#include "wizard/wizard_state.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The wizard's controller: the only writer of the WizardState. Every user action is one of
// its operations; screens and the command-line front end listen to stateChanged().
class WizardCubit : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    WizardCubit(MediaProbing &probe, JobRunning &jobRunner, BatchRunning &batchRunner, StorageAccessor &storage,
                QObject *parent = nullptr);
    ~WizardCubit() override;

    const WizardState &state() const { return m_state; }
    bool isClosed() const { return m_closed; }

    // Completes once the probe of the first file has been handled.
    // skipped: the files that were picked but cannot be used, named on the following screens.
    QFuture<void> selectFile(const QString &path, qint64 sizeBytes, const QStringList &additionalPaths = {},
                             const QList<SkippedFile> &skipped = {});
    void setSplitMethod(SplitMethod method);
    void setSplitParts(qint64 count);
    void setSplitDuration(std::chrono::microseconds length);
    // Re-encode so clips are cut exactly where planned, or (false) copy them cut on key frames.
    void setExactCuts(bool exact);
    // The longest clip allowed whatever the split asks for (a preset's); none: no limit.
    void setMaxClipLength(std::optional<std::chrono::microseconds> longest);
    // What the clips are written as; none: the source's own container and codecs.
    void setClipFormat(const std::optional<ClipFormat> &format);
    // No clip larger than this many bytes; none: no limit.
    void setMaxClipBytes(std::optional<qint64> bytes);
    // A preset's frame and longest clip, clips of that length; none: no longest clip ("Custom").
    void applyPreset(const std::optional<Preset> &preset);
    // The clips' file-name template, and whether {n} gets leading zeros.
    void setClipNames(const QString &nameTemplate, bool padNumbers);
    // The natural breaks each cut moves to, and how far it may move (none: the default window).
    // With a break finder, the selected file's breaks are read as soon as it is known.
    void setNaturalBreaks(BreakKinds kinds, std::optional<std::chrono::microseconds> window = std::nullopt);
    // Ends a running reading of the breaks; the cuts then stay where planned (natural breaks off).
    void cancelBreakReading();
    void setWatermarkConfig(const WatermarkConfig &config);
    void setPartLabelConfig(const PartLabelConfig &config);
    void setFrameConfig(const FrameConfig &config);
    // Where the captions come from and how they look. With a caption reader, the selected file's
    // captions are read as soon as both are known, so a broken subtitle file is said at once.
    void setCaptionConfig(const CaptionConfig &config);
    void updateCaptions(const std::function<CaptionConfig(const CaptionConfig &)> &change);
    // One edit of the current record: the change reads the record as it is now, so a screen
    // never writes back a copy it read earlier.
    void updateWatermark(const std::function<WatermarkConfig(const WatermarkConfig &)> &change);
    void updatePartLabel(const std::function<PartLabelConfig(const PartLabelConfig &)> &change);
    void updateFrame(const std::function<FrameConfig(const FrameConfig &)> &change);
    // The frame follows the faces, or stays where placed. Turned on at the zoom that fits the
    // picture, the zoom becomes the one that fills the frame: following needs a picture larger
    // than the frame. With a face finder, the selected file's faces are sought while it is on.
    void setFollowFaces(bool follow);
    void setOutputFolder(const QString &folder);

    // True when processing started. Fails (exceptionally) when free space cannot be determined.
    // False at once while another start is pending or a run goes on.
    QFuture<bool> startProcessing();
    // After a start was refused for want of space: measures again for the same files; true (and
    // the warning gone) when they now fit. Fails (exceptionally) when free space cannot be determined.
    QFuture<bool> recheckDiskSpace();
    // Ends a pending start (its future yields false) or the running job or batch.
    void cancelProcessing();
    // A start is probing the batch files or measuring free space.
    bool isStarting() const;
    // A job or batch has been started and has not ended.
    bool isProcessing() const;
    // Back to the start for the next job; the choices made stay.
    void reset();
    // Every choice back to what a first start of the app offers, the output folder unset; the
    // selected files stay.
    void resetToDefaults();

    // Where the key frames of the selected file are read after its probe, so the split screen can
    // show where a copy really cuts. Without one, none are read.
    void setKeyframeProbe(KeyframeProbe *probe) { m_keyframeProbe = probe; }
    // Where the natural breaks of the selected file are read when cuts seek them, so the split
    // screen can show where the cuts go before the run. Without one, none are read.
    void setBreakFinder(BreakFinding *finder) { m_breakFinder = finder; }
    // Where the captions are read for the screens. Without one, none are read before the run.
    void setCaptionReader(CaptionReading *reader) { m_captionReader = reader; }
    // Where the faces of the selected file are sought while its frame follows them, so the canvas
    // can show where the window goes. Without one, none are sought before the run.
    void setFaceFinder(FaceFinding *finder) { m_faceFinder = finder; }
    // Where the choices are kept between jobs and runs of the app; takes the saved ones at once.
    // Without one, nothing is read or written.
    void setSettingsStore(SettingsStore *store);
    void close();

    // Tests set a fixed clock; the default is the system clock.
    void setClock(Clock clock);

signals:
    void stateChanged(const WizardState &state);
    // An error that reached the controller (a runner's stream, the free-space query); never fatal.
    void errorOccurred(const QString &message);
    // A line for the diagnostic output; also written with qWarning().
    void diagnostic(const QString &line);

private:
    static SplitConfig withCutChoices(SplitConfig next, const SplitConfig &current);
    struct StartRun;
    using StartRunPtr = std::shared_ptr<StartRun>;

    // False (and logged) after close(): only late answers during shutdown get here.
    bool publish(const WizardState &next);

    // The error that selectFile() passes on, or none when the outcome was handled.
    std::exception_ptr handleProbeResult(const QString &path, const std::optional<MediaFile> &media,
                                         std::exception_ptr error);
    void probeNextBatchFile(const StartRunPtr &run);
    // Starts reading the breaks the split asks for, unless they are known or being read.
    void readBreaksIfWanted();
    void endBreakReading();
    void recordBreaks(quint64 reading, const FutureOutcome<NaturalBreaks> &outcome);
    // Starts reading the captions as set, unless they are off, known or being read.
    void readCaptionsIfWanted();
    void endCaptionReading();
    // Starts seeking the faces while the frame follows them, unless they are known or being sought.
    void readFacesIfWanted();
    void endFaceReading();
    // Each further file is read once, when picked; the start waits for the same answer.
    QFuture<MediaFile> batchProbe(const QString &path);
    // Reads the further files one after another, from the index on, while the selection stays.
    void readBatchFile(qsizetype index, quint64 selection);
    void recordBatchFile(const QString &path, const FutureOutcome<MediaFile> &outcome);
    void checkSpaceAndLaunch(const StartRunPtr &run);
    void launch(const StartRunPtr &run);
    void settleStart(const StartRunPtr &run, bool started);
    void failStart(const StartRunPtr &run, std::exception_ptr error);
    QFuture<bool> hasEnoughDiskSpace(const QList<MediaFile> &media, const QString &folder);
    QString resolveJobFolder(const QString &outputFolder, const MediaFile &media, QSet<QString> &taken);
    qint64 nextJobMicros();
    ProcessingJob buildJob(const QString &id, const MediaFile &media, const QString &folder) const;

    void subscribe(JobStream *stream, bool batch);
    void endSubscription();
    void applyJobValue(const ProcessingJob &job);
    void applyBatchValue(const ProcessingJob &job);
    void endBatch();
    void reportError(const std::exception_ptr &error);
    void writeDiagnostic(const QString &line);

    MediaProbing &m_probe;
    KeyframeProbe *m_keyframeProbe = nullptr;
    BreakFinding *m_breakFinder = nullptr;
    // Counts the readings of breaks, so an answer to one given up is told apart.
    quint64 m_breakReading = 0;
    CaptionReading *m_captionReader = nullptr;
    quint64 m_captionReading = 0;
    FaceFinding *m_faceFinder = nullptr;
    quint64 m_faceReading = 0;
    SettingsStore *m_settings = nullptr;
    RememberedSettings m_savedSettings;
    // The files the last refused start measured, so a check again asks the same question.
    QList<MediaFile> m_refusedForSpace;
    QHash<QString, QFuture<MediaFile>> m_batchProbes;
    // Counts the selections, so an answer for files picked before is told apart.
    quint64 m_selection = 0;
    JobRunning &m_jobRunner;
    BatchRunning &m_batchRunner;
    StorageAccessor &m_storage;
    WizardState m_state;
    bool m_published = false;
    bool m_closed = false;
    QPointer<JobStream> m_subscription;
    StartRunPtr m_pendingStart;
    Clock m_clock;
    // Ids must stay unique even when two jobs are built within one tick of the clock.
    qint64 m_lastJobMicros = 0;
};
