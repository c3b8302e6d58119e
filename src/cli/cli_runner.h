#pragma once

#include "cli/cli_options.h"
#include "cli/cli_progress_printer.h"
#include "data/package/zip_service.h"
#include "data/probe/media_probing.h"
#include "data/run/batch_running.h"
#include "data/run/job_running.h"
#include "domain/repositories/break_finding.h"
#include "domain/repositories/caption_reading.h"
#include "domain/repositories/keyframe_probe.h"
#include "domain/repositories/storage_accessor.h"
#include "wizard/wizard_state.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class WizardCubit;

// One command-line run: hands the files and settings to the wizard's controller exactly as the
// screens would, follows the jobs it publishes, and ends with an exit code.
class CliRunner : public QObject {
    Q_OBJECT
public:
    enum ExitCode { success = 0, jobFailed = 1, badInput = 2, noSpace = 3, cancelled = 130 };

    struct Services {
        MediaProbing &probe;
        JobRunning &jobRunner;
        BatchRunning &batchRunner;
        StorageAccessor &storage;
        ZipService &zip;
        QString ffmpegProgram;
        QString fontPath;
        // Where the key frames that a stream copy cuts on are read: for a dry run, and beside the
        // media probe so that the job finds them known (with a cache in front). None prints clip by clip.
        KeyframeProbe *keyframes = nullptr;
        // Where the natural breaks are found for a dry run whose cuts seek them (with a cache in
        // front, shared with the job). None: the dry run shows the cuts as planned.
        BreakFinding *breaks = nullptr;
        // Where the captions are read before anything runs, so a subtitle file that cannot be used
        // is said at once. None: the job says it.
        CaptionReading *captions = nullptr;
    };

    CliRunner(CliOptions options, Services services, CliProgressPrinter &printer, QObject *parent = nullptr);
    ~CliRunner() override;

    // Begins the run; finished() follows exactly once.
    void start();
    // Ctrl-C: cancels the running job through the controller; the run still ends cleanly.
    void interrupt();

signals:
    void finished(int exitCode);

private:
    class DryRunStream;
    class DryRunJobRunner;
    class DryRunBatchRunner;
    class DryRunStorage;

    bool checkInputs();
    void configureController();
    void afterProbe();
    // With captions: reads them first and ends the run when they cannot be used.
    void checkCaptionsThenStart();
    void startProcessing();
    void afterStart(bool started);
    void printDryRun();
    void printDryRunJob(qsizetype n);
    // Reads the job's natural breaks, the captions' gaps among them, and prints its plan.
    void readDryRunBreaks(qsizetype n, const QList<CaptionCue> &cues);
    // The job's clips and commands, with its cuts moved to the natural breaks when they were found.
    void printDryRunPlan(qsizetype n, const std::optional<NaturalBreaks> &breaks);
    // Moves the cuts to the natural breaks and prints where each went and why.
    QList<ClipSpec> printSnaps(qsizetype n, const ProcessingJob &job, const QList<ClipSpec> &requested,
                               const NaturalBreaks &breaks, const QList<std::chrono::microseconds> &keyframes);
    void onStateChanged();
    void onControllerError(const QString &message);
    void checkAllEnded();
    void zipAndFinish();
    void finishRun(std::optional<QString> zipPath, bool zipFailed);
    QList<ProcessingJob> currentJobs() const;
    void end(int exitCode);

    CliOptions m_options;
    Services m_services;
    CliProgressPrinter &m_printer;

    std::unique_ptr<DryRunJobRunner> m_dryJobRunner;
    std::unique_ptr<DryRunBatchRunner> m_dryBatchRunner;
    std::unique_ptr<DryRunStorage> m_dryStorage;
    std::unique_ptr<WizardCubit> m_cubit;

    QStringList m_inputs;
    bool m_started = false; // the controller accepted the start
    bool m_interrupted = false;
    bool m_ended = false;
    bool m_exitReported = false;
    QList<ProcessingJob> m_dryJobs;
    bool m_dryRunIncomplete = false;
    QHash<QString, ProcessingJob> m_printed;
    QFuture<QString> m_zipping;
    // Files given that cannot be opened: they get no job and are named at the end.
    QList<SkippedFile> m_unopenable;
};
