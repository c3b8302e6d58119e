#include "data/analyze/face_analyzer.h"

#include "core/errors.h"
#include "data/analyze/face_detector_pool.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cmath>

using std::chrono::microseconds;

struct FaceAnalyzer::Reading {
    MediaFile media;
    QSize size;
    QPromise<FaceTrack> promise;
    // The bytes of a picture not yet complete.
    QByteArray partial;
    qint64 expectedPictures = 1;
    // One search per picture handed out, in order.
    QList<QFuture<QList<QRectF>>> searches;
    std::atomic_bool ended = false;
    // Set once nobody waits for the faces: searches not yet begun end at once.
    std::shared_ptr<std::atomic_bool> given_up = std::make_shared<std::atomic_bool>(false);

    void fail(const std::exception_ptr &error)
    {
        if (ended) return;
        ended = true;
        *given_up = true;
        promise.setException(error);
        promise.finish();
    }
};

FaceAnalyzer::FaceAnalyzer(const FFmpegBinaryLocator &locator)
    : m_locator(locator), m_detectors(std::make_unique<FaceDetectorPool>())
{
    // The read itself decodes on threads of its own; the searches keep up with it on what is left.
    m_searches.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

FaceAnalyzer::~FaceAnalyzer()
{
    cancel();
    // The searches use the detectors: they end (at once, given up) before the detectors go.
    m_searches.waitForDone();
}

QSize FaceAnalyzer::searchSize(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0) return {kLongestSide, kLongestSide * 9 / 16};
    const double scale = double(kLongestSide) / double(std::max(width, height));
    const auto even = [](double v) { return std::max<int>(2, int(std::lround(v / 2.0)) * 2); };
    return {even(double(width) * scale), even(double(height) * scale)};
}

QStringList FaceAnalyzer::arguments(const QString &path, QSize size)
{
    // One branch scores every decoded picture against the one before and prints the changes, the
    // other hands out a few pictures a second as players show them (upright, square pixels) at
    // the searched size, in grey.
    // Scoring the decoded picture as it is costs next to nothing; scaling every picture would
    // cost a third of the decoding, so only the few searched ones are scaled.
    const QString graph = QStringLiteral("[0:v]split[shots][faces];"
                                         "[shots]select='gt(scene,%3)',metadata=print,nullsink;"
                                         "[faces]fps=%4:start_time=0,scale=%1:%2,setsar=1,format=gray[out]")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(kShotScore)
                              .arg(kSamplesPerSecond);
    return {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("info"), QStringLiteral("-nostats"),
            QStringLiteral("-skip_frame"), QStringLiteral("noref"),
            // Deblocking smooths block edges nobody looks at here: a twelfth of the decoding saved.
            QStringLiteral("-skip_loop_filter"), QStringLiteral("all"),
            // The source is read as a local file only.
            QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-i"), path,
            QStringLiteral("-filter_complex"), graph, QStringLiteral("-map"), QStringLiteral("[out]"),
            QStringLiteral("-an"), QStringLiteral("-sn"), QStringLiteral("-dn"), QStringLiteral("-f"),
            QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("gray"), QStringLiteral("pipe:1")};
}

std::optional<microseconds> FaceAnalyzer::shotTime(QByteArrayView line)
{
    const qsizetype frame = line.indexOf("] frame:");
    const qsizetype at = line.indexOf("pts_time:");
    if (frame < 0 || at < 0) return std::nullopt;
    bool ok = false;
    QByteArrayView rest = line.sliced(at + 9).trimmed();
    const qsizetype space = rest.indexOf(' ');
    if (space >= 0) rest = rest.first(space);
    const double seconds = rest.toDouble(&ok);
    if (!ok || seconds < 0 || !std::isfinite(seconds)) return std::nullopt;
    return microseconds(std::llround(seconds * 1e6));
}

QFuture<FaceTrack> FaceAnalyzer::faces(const MediaFile &media)
{
    auto reading = std::make_shared<Reading>();
    reading->media = media;
    reading->size = searchSize(media.width, media.height);
    reading->expectedPictures =
        std::max<qint64>(1, qint64(double(media.duration.count()) / 1e6 * kSamplesPerSecond));
    reading->promise.start();
    reading->promise.setProgressRange(0, 100);
    QFuture<FaceTrack> future = reading->promise.future();
    if (!media.hasVideo()) {
        reading->fail(std::make_exception_ptr(AnalysisException(tr("This file has no picture to find faces in."))));
        return future;
    }

    m_readings.removeIf([](const std::weak_ptr<Reading> &weak) { return weak.expired(); });
    m_readings.append(reading);
    ProcessRun *run = m_processes.start(m_locator.ffmpegPath(), arguments(media.path, reading->size),
                                        {.stallLimit = ProcessRunner::toolStallLimit, .keepStandardOutput = false});
    QObject::connect(run, &ProcessRun::failed, run,
                     [reading](const ProcessException &error) { reading->fail(std::make_exception_ptr(error)); });
    QObject::connect(run, &ProcessRun::outputReady, run,
                     [this, reading](const QByteArray &chunk) { takePictures(reading, chunk); });
    QObject::connect(run, &ProcessRun::finished, run, [this, reading](const ProcessResult &result) {
        if (!result.succeeded()) {
            reading->fail(std::make_exception_ptr(
                AnalysisException(tr("The picture of this file cannot be read to find its faces."))));
            return;
        }
        finish(reading, result.standardError);
    });
    return future;
}

void FaceAnalyzer::takePictures(const std::shared_ptr<Reading> &reading, const QByteArray &chunk)
{
    if (reading->ended) return;
    reading->partial.append(chunk);
    const qsizetype pictureBytes = qsizetype(reading->size.width()) * reading->size.height();
    qsizetype used = 0;
    while (reading->partial.size() - used >= pictureBytes) {
        const QByteArray picture = reading->partial.mid(used, pictureBytes);
        used += pictureBytes;
        const QSize size = reading->size;
        FaceDetectorPool *detectors = m_detectors.get();
        reading->searches.append(QtConcurrent::run(&m_searches, [picture, size, detectors, givenUp = reading->given_up] {
            if (*givenUp) return QList<QRectF>();
            std::unique_ptr<FaceDetector> detector = detectors->take();
            const QList<QRectF> found = detector->find(picture, size);
            detectors->giveBack(std::move(detector));
            return found;
        }));
    }
    reading->partial.remove(0, used);
    // Reading takes most of the time; the searches keep up with it.
    const double share = double(reading->searches.size()) / double(reading->expectedPictures);
    reading->promise.setProgressValue(std::clamp(int(share * 99.0), 0, 99));
}

void FaceAnalyzer::finish(const std::shared_ptr<Reading> &reading, const QByteArray &errors)
{
    if (reading->ended) return;
    FaceTrack track;
    track.duration = reading->media.duration;
    for (const QByteArray &line : errors.split('\n')) {
        // The first picture scores against nothing; a cut at the very start is no cut.
        if (const auto at = shotTime(line); at && at->count() > 0) track.shotChanges.append(*at);
    }
    std::sort(track.shotChanges.begin(), track.shotChanges.end());
    track.shotChanges.erase(std::unique(track.shotChanges.begin(), track.shotChanges.end()), track.shotChanges.end());

    QList<QFuture<QList<QRectF>>> searches = reading->searches;
    // The last searches may still run: the track is made once every one has ended.
    QtFuture::whenAll(searches.begin(), searches.end())
        .then(QtFuture::Launch::Inherit, [reading, track](const QList<QFuture<QList<QRectF>>> &done) mutable {
            if (reading->ended) return;
            if (*reading->given_up) {
                reading->fail(std::make_exception_ptr(ProcessException(
                    ProcessException::Kind::cancelled, tr("The search for faces was cancelled."))));
                return;
            }
            for (qsizetype i = 0; i < done.size(); ++i) {
                FaceSample sample;
                sample.at = microseconds(i * 1'000'000 / kSamplesPerSecond);
                sample.faces = done.at(i).result();
                track.samples.append(sample);
            }
            reading->ended = true;
            reading->promise.setProgressValue(100);
            reading->promise.addResult(track);
            reading->promise.finish();
        });
}

void FaceAnalyzer::cancel()
{
    m_processes.cancel();
    // A read that has ended may still be searching its last pictures.
    for (const std::weak_ptr<Reading> &weak : std::as_const(m_readings)) {
        if (const std::shared_ptr<Reading> reading = weak.lock(); reading && !reading->ended)
            *reading->given_up = true;
    }
    m_readings.clear();
}
