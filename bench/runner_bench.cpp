// Runs one stream-copy split job through JobRunner with the real encoder and storage, and prints
// its wall time and the peak memory of this process. With an argument folder it also writes each
// clip's argument list there (NUL-separated) so that a shell loop can run exactly the same commands.

#include "core/platform/ffmpeg_binary_locator.h"
#include "core/platform/font_locator.h"
#include "data/platform/native_ffmpeg_runner.h"
#include "data/platform/native_storage_accessor.h"
#include "data/run/hardware_accel_detector.h"
#include "data/run/job_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

// Passes every start on and keeps the argument list on disk.
class RecordingRunner : public FFmpegRunner {
public:
    // Keeps a reference to the inner runner, which therefore has to outlive this object. An empty
    // folder turns recording off and leaves plain forwarding.
    RecordingRunner(FFmpegRunner &inner, QString folder) : m_inner(inner), m_folder(std::move(folder)) {}

    std::unique_ptr<FFmpegProcess> start(const QStringList &arguments) override
    {
        // Counts starts, not clips: if the same clip were started twice, it would get two numbered
        // files.
        ++m_count;
        if (!m_folder.isEmpty()) {
            // Padding to five digits keeps the files in start order when a shell sorts them by
            // name: the 12th start writes clip-00012.args, which comes after clip-00002.args.
            QFile file(QDir(m_folder).filePath(QStringLiteral("clip-%1.args").arg(m_count, 5, 10, QLatin1Char('0'))));
            if (file.open(QIODevice::WriteOnly)) {
                for (const QString &argument : arguments) {
                    file.write(argument.toUtf8());
                    // The explicit length writes one separator byte after each argument, the last
                    // included, so arguments with spaces or line breaks stay apart.
                    file.write("", 1);
                }
            }
        }
        return m_inner.start(arguments);
    }

private:
    FFmpegRunner &m_inner;
    QString m_folder;
    int m_count = 0;
};

// A high-water mark: it never falls during the run, so a later sample can only be equal or larger.
long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s SOURCE DURATION_SECONDS SEGMENT_SECONDS OUTPUT_FOLDER [ARGS_FOLDER]\n",
                     argv[0]);
        return 2;
    }
    const QString source = QFileInfo(args.at(1)).absoluteFilePath();
    const double duration = args.at(2).toDouble();
    const double segment = args.at(3).toDouble();
    const QString output = QFileInfo(args.at(4)).absoluteFilePath();
    const QString argsFolder = args.size() > 5 ? args.at(5) : QString();
    if (!argsFolder.isEmpty()) QDir().mkpath(argsFolder);

    const FFmpegBinaryLocator locator;
    NativeFFmpegRunner native(locator);
    RecordingRunner recording(native, argsFolder);
    NativeStorageAccessor storage;
    HardwareAccelDetector detector(locator);
    JobRunner runner(recording, storage, detector, FontLocator::defaultFontPath());

    // The job is filled in by hand instead of by a probe: the duration comes from the command line
    // and the codec is set to h264 whatever the source holds.
    ProcessingJob job;
    job.id = QStringLiteral("bench");
    job.mediaFile.path = source;
    job.mediaFile.fileName = QFileInfo(source).fileName();
    // Seconds become whole microseconds, so 90.5 gives 90500000.
    job.mediaFile.duration = std::chrono::microseconds(qint64(duration * 1e6));
    job.mediaFile.videoCodec = QStringLiteral("h264");
    job.outputFolder = output;
    job.splitConfig = SplitConfig::byDuration(std::chrono::microseconds(qint64(segment * 1e6)));

    QTextStream out(stdout);
    std::unique_ptr<JobStream> stream(runner.run(job));
    QElapsedTimer timer;
    int exitCode = 0;
    // Samples are due at clips 1, 10, 100 and so on, one line per power of ten. If the first
    // update already reports clip 12, it prints and moves the mark to 10, so the next update
    // prints again and moves it to 100.
    qint64 nextSample = 1;
    ProcessingJob last;
    QObject::connect(stream.get(), &JobStream::update, &app, [&](const ProcessingJob &update) {
        // The finished signal brings no job with it, so the last update is kept for the summary.
        last = update;
        // Peak memory along the way shows whether it grows with the number of clips.
        if (update.progress.currentClip >= nextSample) {
            out << "rss_after_clip " << update.progress.currentClip << " peak_kb " << peakRssKb() << Qt::endl;
            nextSample *= 10;
        }
    });
    // Only a job whose status is failed changes the exit code; single failed clips show up in the
    // counts and in first_failure.
    QObject::connect(stream.get(), &JobStream::finished, &app, [&] {
        if (last.status == JobStatus::failed) {
            out << "error " << last.failureReason << Qt::endl;
            exitCode = 1;
        }
        out << "job_ms " << timer.elapsed() << Qt::endl;
        out << "clips " << last.progress.totalClips << " written " << last.completedFiles.size() << " failed "
            << last.failedFiles.size() << Qt::endl;
        out << "peak_rss_kb " << peakRssKb() << Qt::endl;
        if (!last.failedFiles.isEmpty()) out << "first_failure " << last.failedFiles.first().reason << Qt::endl;
        app.quit();
    });
    // The clock starts after all the setup and right before the stream, whose handlers are already
    // connected.
    timer.start();
    stream->start();
    app.exec();
    return exitCode;
}
