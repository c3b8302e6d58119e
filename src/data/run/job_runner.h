#pragma once

#include "data/plan/ffmpeg_command_builder.h"
#include "data/plan/frame_filter_builder.h"
#include "data/plan/part_label_filter_builder.h"
#include "data/plan/split_service.h"
#include "data/plan/watermark_filter_builder.h"
#include "data/run/clip_verifier.h"
#include "data/run/hardware_accel_detector.h"
#include "data/run/job_running.h"
#include "data/run/job_stream.h"
#include "domain/models/processing_job.h"
#include "domain/repositories/break_finding.h"
#include "domain/repositories/caption_reading.h"
#include "domain/repositories/face_finding.h"
#include "domain/repositories/ffmpeg_runner.h"
#include "domain/repositories/keyframe_probe.h"
#include "domain/repositories/storage_accessor.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class JobRun;

// Carries out jobs and reports each as a stream of job values: it plans the clips, then writes
// them with one encoder run each or, where the source and the encoder allow, one run for many.
// One run at a time: a run started while another is active ends at once `failed`.
class JobRunner : public QObject, public JobRunning {
    Q_OBJECT
public:
    JobRunner(FFmpegRunner &runner, StorageAccessor &storage, HardwareAccelDetector &detector, QString fontPath,
              QObject *parent = nullptr);
    ~JobRunner() override;

    JobStream *run(const ProcessingJob &job) override;
    void cancel() override;
    bool isRunning() const;

    // Where a stream copy reads the source's key frames: with it, a copy cuts on them and writes
    // every clip in one encoder run. Without it (stand-in rigs), a copy runs clip by clip.
    void setKeyframeProbe(KeyframeProbe *probe) { m_keyframeProbe = probe; }
    // Where a job whose cuts seek natural breaks finds them. Without it, cuts stay where planned.
    void setBreakFinder(BreakFinding *finder) { m_breakFinder = finder; }
    // Where a job with captions reads them. Without it, such a job fails before writing.
    void setCaptionReader(CaptionReading *reader) { m_captionReader = reader; }
    // Where a job whose frame follows the faces finds them. Without it, the frame stays where placed.
    void setFaceFinder(FaceFinding *finder) { m_faceFinder = finder; }

protected:
    // A monotonic clock for the stopwatch; tests replace it to get exact figures.
    using Clock = std::function<std::chrono::microseconds()>;
    void setClock(Clock clock);

    // The pure steps of a run, reachable from test subclasses.
    static std::optional<double> parseSpeedField(const QString &line);
    // The encoder's position in the clip being made, from a `-progress` record line.
    static std::optional<std::chrono::microseconds> parseOutTime(const QString &line);

private:
    // A run works with its runner's services and is the runner's active run while it lasts.
    friend class JobRun;

    FFmpegRunner *m_runner = nullptr;
    StorageAccessor *m_storage = nullptr;
    HardwareAccelDetector *m_detector = nullptr;
    KeyframeProbe *m_keyframeProbe = nullptr;
    BreakFinding *m_breakFinder = nullptr;
    CaptionReading *m_captionReader = nullptr;
    FaceFinding *m_faceFinder = nullptr;
    QString m_fontPath;
    SplitService m_splitService;
    Clock m_clock;
    // The run that has started and not yet ended; runs belong to their callers.
    QPointer<JobRun> m_active;
};
