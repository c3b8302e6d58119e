#pragma once

#include "core/platform/ffmpeg_binary_locator.h"
#include "data/analyze/break_analyzer.h"
#include "data/analyze/face_analyzer.h"
#include "data/platform/native_ffmpeg_runner.h"
#include "data/platform/native_ffprobe_runner.h"
#include "data/platform/native_keyframe_probe.h"
#include "data/platform/native_storage_accessor.h"
#include "data/probe/caption_reader.h"
#include "data/probe/ffprobe_service.h"
#include "data/run/hardware_accel_detector.h"
#include "data/run/job_runner.h"
#include "domain/models/processing_job.h"
#include "support/test_media.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The application's job runner on the real ffmpeg and ffprobe, as the app wires it, for tests
// that run whole jobs on tiny media and read back what they wrote.
class RealJobRig {
public:
    explicit RealJobRig(QString root);

    // A generated source file under the root, made once for each name.
    QString source(const QString &name, const TestMedia::VideoSpec &shape);
    // The probe's description of the file; an empty one when it could not be read in time.
    MediaFile analyze(const QString &path);
    // The same, or none with the probe's message in *error.
    std::optional<MediaFile> analyze(const QString &path, QString *error);
    // A job on the media with default settings and a folder of its own under the root.
    ProcessingJob job(const MediaFile &media);
    // The rig's own reader of key frames and packet sizes; another one stands in for it when given.
    KeyframeProbe &keyframeReader() { return m_keyframes; }
    void useKeyframeProbe(KeyframeProbe *probe);
    // Runs the job to its end and hands back its last value (the job itself when it never ended).
    ProcessingJob run(const ProcessingJob &job, int timeoutMs = 300000);
    // The same, cancelled at the first value for which cancelWhen says so.
    ProcessingJob runCancelling(const ProcessingJob &job, const std::function<bool(const ProcessingJob &)> &cancelWhen,
                                int timeoutMs = 300000);

private:
    QString m_root;
    int m_folderCount = 0;
    FFmpegBinaryLocator m_locator;
    NativeFFmpegRunner m_ffmpeg{m_locator};
    NativeFFprobeRunner m_ffprobe{m_locator};
    FFprobeService m_probe{m_ffprobe};
    NativeKeyframeProbe m_keyframes{m_locator};
    BreakAnalyzer m_breaks{m_locator};
    CaptionReader m_captions{m_locator};
    FaceAnalyzer m_faces{m_locator};
    NativeStorageAccessor m_storage;
    HardwareAccelDetector m_detector{m_locator};
    std::unique_ptr<JobRunner> m_runner;
};
