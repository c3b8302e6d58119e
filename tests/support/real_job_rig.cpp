/*
 * Drives the real job runner and probe and turns their asynchronous answers into plain return
 * values. A test makes a source, analyzes it, builds a job from the result and runs it. The waits
 * go through QTest::qWaitFor, which keeps the event loop turning so that futures and streams can
 * advance.
 */
#include "support/real_job_rig.h"

#include "core/errors.h"
#include "core/paths.h"
#include "core/platform/font_locator.h"
#include "support/job_stream_recorder.h"

#include <QFileInfo>
#include <QTest>
#include <QUuid>

RealJobRig::RealJobRig(QString root)
    : m_root(std::move(root)),
      m_runner(std::make_unique<JobRunner>(m_ffmpeg, m_storage, m_detector, FontLocator::defaultFontPath()))
{
    m_runner->setKeyframeProbe(&m_keyframes);
    m_runner->setBreakFinder(&m_breaks);
    m_runner->setCaptionReader(&m_captions);
    m_runner->setFaceFinder(&m_faces);
}

void RealJobRig::useKeyframeProbe(KeyframeProbe *probe)
{
    m_runner->setKeyframeProbe(probe ? probe : &m_keyframes);
}

QString RealJobRig::source(const QString &name, const TestMedia::VideoSpec &shape)
{
    const QString path = Paths::join(m_root, name);
    // A file already there is returned whatever shape is asked for, so another shape needs another
    // name. An empty string means that generating failed.
    if (!QFileInfo::exists(path) && !TestMedia::generate(path, shape)) return {};
    return path;
}

MediaFile RealJobRig::analyze(const QString &path)
{
    QString error;
    return analyze(path, &error).value_or(MediaFile());
}

std::optional<MediaFile> RealJobRig::analyze(const QString &path, QString *error)
{
    QFuture<MediaFile> future = m_probe.analyze(path);
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 60000)) {
        *error = QStringLiteral("probe timed out");
        return std::nullopt;
    }
    // result() rethrows an exception stored in the future, which is turned into text here.
    try {
        return future.result();
    } catch (const UnsupportedMediaException &e) {
        *error = e.message();
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

ProcessingJob RealJobRig::job(const MediaFile &media)
{
    ProcessingJob job;
    job.id = QUuid::createUuid().toString(QUuid::Id128);
    job.mediaFile = media;
    // The counter goes up first, so the first job writes to "out 1/clips" and the second to "out
    // 2/clips".
    job.outputFolder = Paths::join(m_root, QStringLiteral("out %1/clips").arg(++m_folderCount));
    return job;
}

ProcessingJob RealJobRig::run(const ProcessingJob &job, int timeoutMs)
{
    return runCancelling(
        job, [](const ProcessingJob &) { return false; }, timeoutMs);
}

ProcessingJob RealJobRig::runCancelling(const ProcessingJob &job,
                                        const std::function<bool(const ProcessingJob &)> &cancelWhen, int timeoutMs)
{
    std::unique_ptr<JobStream> stream(m_runner->run(job));
    JobStreamRecorder recorder(stream.get());
    JobStream *running = stream.get();
    recorder.onUpdate = [&](const ProcessingJob &value) {
        // cancelWhen is asked only about running values, so a queued or finished one never
        // triggers a cancel.
        if (value.status == JobStatus::running && cancelWhen(value)) running->cancel();
    };
    // A timeout, or an end without updates, gives back the job as it was passed in.
    if (!QTest::qWaitFor([&] { return recorder.ended(); }, timeoutMs) || recorder.updates.isEmpty()) return job;
    return recorder.updates.last();
}
