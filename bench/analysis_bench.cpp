// Finds the natural breaks (or the faces) of one file with the real encoder and prints how long
// that took, how many it found and the peak memory of this process.
// Usage: vorlane_analysis_bench FILE pauses|scenes|both|faces

#include "core/platform/ffmpeg_binary_locator.h"
#include "data/analyze/break_analyzer.h"
#include "data/analyze/face_analyzer.h"
#include "data/platform/native_ffprobe_runner.h"
#include "data/probe/ffprobe_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>

#include <sys/resource.h>

#include <cstdio>

// Runs as a chain of futures on the event loop: the probe's finished handler starts either the
// face search or the break analysis, and that one's handler prints the figures and ends the loop.
// The handlers capture these locals by reference, which holds because exec() returns before any of
// them is destroyed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, so FILE and the kind make three.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: vorlane_analysis_bench FILE pauses|scenes|both|faces\n");
        return 2;
    }
    const QString kind = args.at(2);
    // Each kind is switched off only by the other one's name: "pauses" gives pauses without
    // scenes, "both" gives both. With "faces" the value is not used.
    const BreakKinds kinds{.pauses = kind != QStringLiteral("scenes"), .scenes = kind != QStringLiteral("pauses")};

    FFmpegBinaryLocator locator;
    NativeFFprobeRunner ffprobe(locator);
    FFprobeService probe(ffprobe);
    BreakAnalyzer analyzer(locator);
    FaceAnalyzer faceAnalyzer(locator);
    QElapsedTimer clock;
    // Starts as failure; only a handler that has printed its figures sets it to 0.
    int exitCode = 1;
    const bool faces = kind == QStringLiteral("faces");

    QFutureWatcher<MediaFile> probed;
    QFutureWatcher<NaturalBreaks> analysed;
    QFutureWatcher<FaceTrack> found;
    QObject::connect(&probed, &QFutureWatcherBase::finished, &app, [&] {
        try {
            // result() rethrows what the probe threw, so a failed probe ends in the catch below
            // and no analysis starts.
            const MediaFile media = probed.result();
            // Started after the probe, so analysis_ms leaves the probing time out.
            clock.start();
            if (faces)
                found.setFuture(faceAnalyzer.faces(media));
            else
                analysed.setFuture(analyzer.naturalBreaks(media, kinds));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "probe failed: %s\n", e.what());
            app.exit(1);
        }
    });
    QObject::connect(&analysed, &QFutureWatcherBase::finished, &app, [&] {
        try {
            const NaturalBreaks breaks = analysed.result();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("analysis_ms %lld\npauses %lld\nscenes %lld\npeak_kb %ld\n", qint64(clock.elapsed()),
                        qint64(breaks.pauses.size()), qint64(breaks.sceneChanges.size()), usage.ru_maxrss);
            exitCode = 0;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "analysis failed: %s\n", e.what());
        }
        app.exit(exitCode);
    });
    QObject::connect(&found, &QFutureWatcherBase::finished, &app, [&] {
        try {
            const FaceTrack track = found.result();
            // Counts the samples with at least one face; a sample with three faces still adds one.
            qint64 withFace = 0;
            for (const FaceSample &sample : track.samples)
                if (!sample.faces.isEmpty()) ++withFace;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("analysis_ms %lld\nsamples %lld\nwith_a_face %lld\nshots %lld\npeak_kb %ld\n",
                        qint64(clock.elapsed()), qint64(track.samples.size()), withFace,
                        qint64(track.shotChanges.size() + 1), usage.ru_maxrss);
            exitCode = 0;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "analysis failed: %s\n", e.what());
        }
        app.exit(exitCode);
    });
    // Started once the handlers are connected, so that no finished signal can be missed.
    probed.setFuture(probe.analyze(args.at(1)));
    app.exec();
    return exitCode;
}
