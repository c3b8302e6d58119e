#include "support/stand_in_job_rig.h"

#include <QDir>

namespace {

QString madeFolder(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

QString pathIn(const QTemporaryDir &root, const QString &path)
{
    // An empty path stays empty instead of turning into the root folder.
    return path.isEmpty() || QDir::isAbsolutePath(path) ? path : root.filePath(path);
}

} // namespace

StandInJobRig::StandInJobRig(const Names &names, const QString &fontPath, const QString &encoder)
    : tempDir(madeFolder(root.filePath(names.temporaryFolder))), outDir(root.filePath(names.outputFolder)),
      storage(tempDir), detector(encoder), runner(ffmpeg, storage, detector, pathIn(root, fontPath)),
      m_jobId(names.jobId), m_sourceFileName(names.sourceFileName)
{
}

ProcessingJob StandInJobRig::job(std::chrono::seconds length, std::chrono::seconds clip, bool video) const
{
    ProcessingJob j;
    j.id = m_jobId;
    j.mediaFile.path = QStringLiteral("/media/") + m_sourceFileName;
    j.mediaFile.fileName = m_sourceFileName;
    j.mediaFile.duration = length;
    if (video) {
        j.mediaFile.width = 160;
        j.mediaFile.height = 90;
        j.mediaFile.videoCodec = QStringLiteral("h264");
    }
    j.mediaFile.audioCodec = QStringLiteral("aac");
    j.outputFolder = outDir;
    j.splitConfig = SplitConfig::byDuration(clip);
    return j;
}

QString StandInJobRig::clipPath(int index) const
{
    return outDir + QStringLiteral("/Part-%1.mp4").arg(index);
}

QStringList StandInJobRig::clipFiles() const
{
    // Sorted by name, not by number: "Part-10.mp4" comes before "Part-2.mp4".
    return QDir(outDir).entryList(QDir::Files, QDir::Name);
}

std::unique_ptr<JobStreamRecorder> StandInJobRig::start(const ProcessingJob &job)
{
    // This destroys the stream of an earlier start, so an older recorder's stream() must no longer
    // be used.
    stream.reset(runner.run(job));
    return std::make_unique<JobStreamRecorder>(stream.get());
}
