#include "data/analyze/break_analyzer.h"

#include "core/errors.h"

#include <algorithm>
#include <cmath>

using std::chrono::microseconds;

struct BreakAnalyzer::Reading {
    QPromise<NaturalBreaks> promise;
    MediaFile media;
    BreakKinds kinds;
    PauseFinder pauses;
    qint64 soundBytes = 0;
    NaturalBreaks found;

    // The share of the whole analysis that the sound read takes, in percent.
    int soundShare() const { return !kinds.scenes ? 100 : !kinds.pauses ? 0 : 20; }
    void setProgress(int share, int from, double done)
    {
        promise.setProgressValue(from + int(std::clamp(done, 0.0, 1.0) * share));
    }
};

namespace {

std::optional<double> numberAfter(QByteArrayView line, QByteArrayView name)
{
    const qsizetype at = line.indexOf(name);
    if (at < 0) return std::nullopt;
    QByteArrayView rest = line.sliced(at + name.size());
    qsizetype end = 0;
    while (end < rest.size() && !QChar::isSpace(uchar(rest.at(end))))
        ++end;
    bool ok = false;
    const double value = rest.first(end).toByteArray().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 9e12) return std::nullopt;
    return value;
}

} // namespace

BreakAnalyzer::BreakAnalyzer(const FFmpegBinaryLocator &locator) : m_locator(locator) {}

QStringList BreakAnalyzer::soundArguments(const QString &path)
{
    // The SoX resampler takes the sound down to the low rate faster than the default one: the
    // whole read took a third less, close to what the decoding alone takes.
    // first_pts=0 pads a sound that starts after the picture with silence (and trims the coder's
    // lead-in before 0), so the n-th sample lies at n / rate on the clips' time line. It is a step
    // of its own at the source's rate: combined with the SoX resampler it pads by the wrong amount.
    const QString resample =
        QStringLiteral("aresample=first_pts=0,aresample=%1:resampler=soxr").arg(PauseFinder::kSampleRate);
    return inputArguments(path) << QStringLiteral("-map") << QStringLiteral("0:a:0") << QStringLiteral("-vn")
                                << QStringLiteral("-sn") << QStringLiteral("-dn") << QStringLiteral("-ac")
                                << QStringLiteral("1") << QStringLiteral("-af") << resample << QStringLiteral("-f")
                                << QStringLiteral("s16le") << QStringLiteral("pipe:1");
}

QStringList BreakAnalyzer::sceneArguments(const QString &path)
{
    // A copy of 160 pixels across in grey is enough to tell one scene from the next, and cheap.
    const QString filter =
        QStringLiteral("scale=160:-2,format=gray,select='gt(scene,%1)',metadata=print:file=-").arg(kSceneScore);
    return inputArguments(path) << QStringLiteral("-map") << QStringLiteral("0:v:0") << QStringLiteral("-an")
                                << QStringLiteral("-sn") << QStringLiteral("-dn") << QStringLiteral("-vf") << filter
                                << QStringLiteral("-progress") << QStringLiteral("pipe:1") << QStringLiteral("-f")
                                << QStringLiteral("null") << QStringLiteral("-");
}

QStringList BreakAnalyzer::inputArguments(const QString &path)
{
    // The source is read as a local file only: a playlist inside it cannot reach the network.
    return {QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-nostats"),
            QStringLiteral("-protocol_whitelist"),
            QStringLiteral("file"),
            QStringLiteral("-i"),
            path};
}

std::optional<microseconds> BreakAnalyzer::sceneTime(QByteArrayView line)
{
    if (!line.startsWith("frame:")) return std::nullopt;
    const std::optional<double> seconds = numberAfter(line, "pts_time:");
    if (!seconds || *seconds < 0) return std::nullopt;
    return microseconds(std::llround(*seconds * 1e6));
}

std::optional<microseconds> BreakAnalyzer::progressTime(QByteArrayView line)
{
    if (!line.startsWith("out_time_us=")) return std::nullopt;
    const std::optional<double> us = numberAfter(line, "out_time_us=");
    if (!us || *us < 0) return std::nullopt;
    return microseconds(qint64(*us));
}

QFuture<NaturalBreaks> BreakAnalyzer::naturalBreaks(const MediaFile &media, BreakKinds kinds)
{
    auto reading = std::make_shared<Reading>();
    reading->media = media;
    // Without a sound there are no pauses to find; without a picture no scenes.
    reading->kinds = {kinds.pauses && media.audioCodec.has_value(), kinds.scenes && media.hasVideo()};
    reading->promise.start();
    reading->promise.setProgressRange(0, 100);
    QFuture<NaturalBreaks> future = reading->promise.future();
    if (reading->kinds.pauses)
        readSound(reading);
    else if (reading->kinds.scenes)
        readScenes(reading);
    else
        finish(reading);
    return future;
}

ProcessRun *BreakAnalyzer::start(const QStringList &arguments, const std::shared_ptr<Reading> &reading, bool splitLines)
{
    ProcessRun *run = m_processes.start(
        m_locator.ffmpegPath(), arguments,
        {.stallLimit = ProcessRunner::toolStallLimit, .keepStandardOutput = false, .splitLines = splitLines});
    QObject::connect(run, &ProcessRun::failed, run, [reading](const ProcessException &error) {
        reading->promise.setException(std::make_exception_ptr(error));
        reading->promise.finish();
    });
    return run;
}

void BreakAnalyzer::readSound(const std::shared_ptr<Reading> &reading)
{
    ProcessRun *run = start(soundArguments(reading->media.path), reading, false);
    const double expectedBytes =
        std::max(1.0, double(reading->media.duration.count()) / 1e6 * PauseFinder::kSampleRate * 2);
    QObject::connect(run, &ProcessRun::outputReady, run, [reading, expectedBytes](const QByteArray &chunk) {
        reading->pauses.feed(chunk);
        reading->soundBytes += chunk.size();
        reading->setProgress(reading->soundShare(), 0, double(reading->soundBytes) / expectedBytes);
    });
    QObject::connect(run, &ProcessRun::finished, run, [this, reading](const ProcessResult &result) {
        if (!result.succeeded()) {
            reading->promise.setException(std::make_exception_ptr(
                AnalysisException(tr("The sound of this file cannot be read to find its pauses."))));
            reading->promise.finish();
            return;
        }
        const PauseFinder::Result levels = reading->pauses.finish();
        reading->found.soundLevels = levels.levels;
        reading->found.levelStep = PauseFinder::kStep;
        reading->found.pauseLevel = levels.threshold;
        reading->found.pauses = levels.pauses;
        if (reading->kinds.scenes)
            readScenes(reading);
        else
            finish(reading);
    });
}

void BreakAnalyzer::readScenes(const std::shared_ptr<Reading> &reading)
{
    ProcessRun *run = start(sceneArguments(reading->media.path), reading, true);
    QObject::connect(run, &ProcessRun::lineReady, run, [reading](const QByteArray &line) {
        if (const auto scene = sceneTime(line)) {
            // The first picture scores against nothing; a cut at the very start is no cut.
            if (scene->count() > 0) reading->found.sceneChanges.append(*scene);
        } else if (const auto at = progressTime(line); at && reading->media.duration.count() > 0) {
            reading->setProgress(100 - reading->soundShare(), reading->soundShare(),
                                 double(at->count()) / double(reading->media.duration.count()));
        }
    });
    QObject::connect(run, &ProcessRun::finished, run, [reading](const ProcessResult &result) {
        if (!result.succeeded()) {
            reading->promise.setException(std::make_exception_ptr(
                AnalysisException(tr("The picture of this file cannot be read to find its changes of scene."))));
            reading->promise.finish();
            return;
        }
        finish(reading);
    });
}

void BreakAnalyzer::finish(const std::shared_ptr<Reading> &reading)
{
    std::sort(reading->found.sceneChanges.begin(), reading->found.sceneChanges.end());
    reading->promise.setProgressValue(100);
    reading->promise.addResult(reading->found);
    reading->promise.finish();
}

void BreakAnalyzer::cancel()
{
    m_processes.cancel();
}
