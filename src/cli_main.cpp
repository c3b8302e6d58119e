#include "cli/cli_options.h"
#include "cli/cli_progress_printer.h"
#include "cli/cli_runner.h"
#include "cli/cli_signal_watcher.h"
#include "core/platform/ffmpeg_binary_locator.h"
#include "core/platform/font_locator.h"
#include "core/translation_loader.h"
#include "data/analyze/break_analyzer.h"
#include "data/analyze/break_cache.h"
#include "data/package/zip_service.h"
#include "data/platform/native_ffmpeg_runner.h"
#include "data/platform/native_ffprobe_runner.h"
#include "data/platform/native_keyframe_probe.h"
#include "data/platform/native_storage_accessor.h"
#include "data/presets/preset_catalog.h"
#include "data/analyze/face_analyzer.h"
#include "data/analyze/face_cache.h"
#include "data/probe/caption_cache.h"
#include "data/probe/caption_reader.h"
#include "data/probe/ffprobe_service.h"
#include "data/probe/keyframe_cache.h"
#include "data/run/batch_runner.h"
#include "data/run/hardware_accel_detector.h"
#include "data/run/job_runner.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorlane-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORLANE_VERSION));
    TranslationLoader::install(app);

    const CliOptions options = CliOptions::parse(QCoreApplication::arguments().mid(1));
    CliProgressPrinter printer(options.json, stdout, stderr);
    if (options.help) {
        std::fputs(CliOptions::helpText().toUtf8().constData(), stdout);
        return CliRunner::success;
    }
    if (options.version) {
        std::fputs(CliOptions::versionText().toUtf8().constData(), stdout);
        return CliRunner::success;
    }
    if (options.error) {
        printer.error(QCoreApplication::translate("CliOptions", "%1 (see --help)").arg(*options.error));
        return CliRunner::badInput;
    }
    // The user's own presets when they can be read, with a word on why not otherwise.
    const PresetCatalog::Loaded presets = PresetCatalog::load(PresetCatalog::userFilePath());
    if (presets.problem) printer.error(*presets.problem);
    if (options.listPresets) {
        std::fputs(CliOptions::presetListText(presets.presets).toUtf8().constData(), stdout);
        return CliRunner::success;
    }
    CliOptions effective = options;
    if (const std::optional<QString> refused = effective.applyPresetFrom(presets.presets)) {
        printer.error(*refused);
        return CliRunner::badInput;
    }

    // The same object graph as the application's, without the screens.
    FFmpegBinaryLocator locator;
    NativeFFmpegRunner ffmpegRunner(locator);
    NativeStorageAccessor runnerStorage;
    NativeStorageAccessor controllerStorage;
    HardwareAccelDetector detector(locator);
    const QString fontPath = FontLocator::defaultFontPath();
    JobRunner jobRunner(ffmpegRunner, runnerStorage, detector, fontPath);
    NativeKeyframeProbe keyframeReader(locator);
    // The dry run, the early read beside the probe and the job share what was read.
    KeyframeCache keyframeProbe(keyframeReader);
    jobRunner.setKeyframeProbe(&keyframeProbe);
    BreakAnalyzer breakReader(locator);
    BreakCache breakFinder(breakReader);
    jobRunner.setBreakFinder(&breakFinder);
    CaptionReader captionReader(locator);
    // The check before the start, the dry run and the job read the captions once.
    CaptionCache captionCache(captionReader);
    jobRunner.setCaptionReader(&captionCache);
    FaceAnalyzer faceReader(locator);
    FaceCache faceFinder(faceReader);
    jobRunner.setFaceFinder(&faceFinder);
    BatchRunner batchRunner(jobRunner);
    NativeFFprobeRunner probeRunner(locator);
    FFprobeService probe(probeRunner);
    ZipService zip;

    CliRunner runner(effective,
                     {probe, jobRunner, batchRunner, controllerStorage, zip, locator.ffmpegPath(), fontPath,
                      &keyframeProbe, &breakFinder, &captionCache},
                     printer);
    // Destroyed only after the event loop has ended, so after the run's clean-up: on Windows that
    // is what a closing console waits for.
    CliSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &CliSignalWatcher::interrupted, &runner, &CliRunner::interrupt);
    QObject::connect(&runner, &CliRunner::finished, &app, [](int exitCode) { QCoreApplication::exit(exitCode); });
    QTimer::singleShot(0, &runner, &CliRunner::start);
    return QCoreApplication::exec();
}
