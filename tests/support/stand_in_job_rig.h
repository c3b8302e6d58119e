#pragma once

#include "data/run/job_runner.h"
#include "support/controlled_encoder_detector.h"
#include "support/job_stream_recorder.h"
#include "support/recording_storage_accessor.h"
#include "support/scripted_ffmpeg_runner.h"

#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

// A job runner on stand-ins for the encoder, the storage and the encoder choice, in a temporary
// folder of its own, for tests that script each encoder run and follow every value of the job.
class StandInJobRig {
public:
    // The runner with its clock and its pure steps in the test's hands.
    class Runner : public JobRunner {
    public:
        using JobRunner::JobRunner;
        using JobRunner::parseSpeedField;
        using JobRunner::setClock;
    };

    // What a test file names its folders and its job after.
    struct Names {
        // Under the rig's folder.
        QString temporaryFolder;
        QString outputFolder;
        QString jobId;
        // In /media.
        QString sourceFileName;
    };

    // fontPath is absolute, or relative to the rig's folder.
    StandInJobRig(const Names &names, const QString &fontPath, const QString &encoder);

    // A job that cuts a source of the given length, with sound and (unless told otherwise) a
    // small picture, into clips of the given length.
    ProcessingJob job(std::chrono::seconds length, std::chrono::seconds clip, bool video = true) const;
    QString clipPath(int index) const;
    QStringList clipFiles() const;
    // Starts the job; the rig keeps its stream, the test gets what it says.
    std::unique_ptr<JobStreamRecorder> start(const ProcessingJob &job);

    QTemporaryDir root;
    QString tempDir;
    QString outDir;
    RecordingStorageAccessor storage;
    ScriptedFFmpegRunner ffmpeg;
    ControlledEncoderDetector detector;
    Runner runner;
    std::unique_ptr<JobStream> stream;

private:
    QString m_jobId;
    QString m_sourceFileName;
};
