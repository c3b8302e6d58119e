// Packs the clips given on the command line with ZipService and, for comparison, with libzip at
// other compression levels; prints the median time of a few runs and the size of each result.
#include "data/package/zip_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// An odd count gives a true middle value: with 3 runs, index 3 / 2 = 1 is the second of the sorted
// times.
constexpr int runs = 3;

// Result of measure(); -1 in all three fields marks a run that failed.
struct Figure {
    qint64 medianMs = 0;
    qint64 medianCpuMs = 0;
    qint64 bytes = 0;
};

// Processor time of the whole process, worker threads included: on a busy machine the wall
// time says more about the neighbours than about the compressor.
qint64 cpuMs()
{
    // The microsecond parts are added before the division so that their fractions are not lost
    // twice: 1 s of user time plus 700000 and 600000 microseconds gives 1000 + 1300 = 2300 ms.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Runs the packer several times and gives up at the first failure. The old archive is removed
// before the clock starts, so each run writes a new file and the removal is not timed.
Figure measure(const QString &zipPath, const std::function<bool()> &pack)
{
    QList<qint64> times;
    QList<qint64> cpuTimes;
    for (int i = 0; i < runs; ++i) {
        QFile::remove(zipPath);
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuBefore = cpuMs();
        if (!pack()) return {-1, -1, -1};
        times << timer.elapsed();
        cpuTimes << cpuMs() - cpuBefore;
    }
    // The two lists are sorted on their own, so the median wall time and the median processor time
    // may come from different runs.
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    // The size is that of the archive left by the last run.
    return {times[runs / 2], cpuTimes[runs / 2], QFileInfo(zipPath).size()};
}

// Plain libzip with a chosen method and level, the way ZipService writes its entries.
bool packWithLibzip(const QStringList &files, const QString &zipPath, zip_int32_t method, zip_uint32_t level)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const QString &file : files) {
        // Start 0 and length -1 stand for the whole file.
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(archive, QFileInfo(file).fileName().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                   : -1;
        // Discarding drops the archive without writing anything, and measure() then reports the
        // failure.
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), method, level) != 0) {
            zip_discard(archive);
            return false;
        }
    }
    // libzip reads and compresses the added files while closing, so this call holds the bulk of
    // the measured work and a read error surfaces here.
    return zip_close(archive) == 0;
}

void print(const char *label, const Figure &figure, qint64 inputBytes)
{
    std::printf("%-26s wall %7lld ms  cpu %7lld ms  %11lld bytes  %6.2f %% of input\n", label,
                static_cast<long long>(figure.medianMs), static_cast<long long>(figure.medianCpuMs),
                static_cast<long long>(figure.bytes), 100.0 * double(figure.bytes) / double(inputBytes));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: %s <work folder> <clip>...\n", argv[0]);
        return 2;
    }
    const QDir work(arguments.first());
    const QStringList clips = arguments.mid(1);
    // QFileInfo gives size 0 for a file that does not exist, so such a clip adds nothing to the
    // total.
    qint64 inputBytes = 0;
    for (const QString &clip : clips)
        inputBytes += QFileInfo(clip).size();
    std::printf("%lld clips, %lld bytes, median of %d runs\n", static_cast<long long>(clips.size()),
                static_cast<long long>(inputBytes), runs);

    // All candidates write to this one path; measure() clears it between runs and the end of main
    // removes the last archive.
    const QString target = work.filePath(QStringLiteral("bench.zip"));
    const ZipService service;
    print("ZipService (as shipped)",
          measure(target,
                  [&] {
                      // Waiting here puts the asynchronous work inside the timed section. Success
                      // needs exactly one result and no cancellation.
                      QFuture<QString> future = service.zipFiles(clips, target);
                      future.waitForFinished();
                      return !future.isCanceled() && future.resultCount() == 1;
                  }),
          inputBytes);
    print("libzip store", measure(target, [&] { return packWithLibzip(clips, target, ZIP_CM_STORE, 0); }), inputBytes);
    // Level 1 is deflate's fastest, 6 the usual default and 9 the hardest try for a small result.
    for (const zip_uint32_t level : {1u, 6u, 9u}) {
        const QByteArray label = "libzip deflate level " + QByteArray::number(level);
        print(label.constData(), measure(target, [&] { return packWithLibzip(clips, target, ZIP_CM_DEFLATE, level); }),
              inputBytes);
    }
    QFile::remove(target);
    return 0;
}
