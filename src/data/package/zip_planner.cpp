/*
 * Works out the archive path and the list of entries from the clips that finished jobs report. A
 * single job keeps its clips flat in its own folder, while a batch puts them under a folder per
 * job and looks for a free archive name.
 */
#include "data/package/zip_planner.h"

#include "core/format_utils.h"
#include "core/paths.h"

#include <QFileInfo>

namespace {

QString folderName(const QString &folder)
{
    QString trimmed = folder;
    // At least one character stays, so a path of "/" is not emptied.
    while (trimmed.size() > 1 && (trimmed.endsWith(u'/') || trimmed.endsWith(u'\\')))
        trimmed.chop(1);
    return Paths::fileName(trimmed);
}

} // namespace

bool ZipPlanner::pathTaken(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows a link to its target and is false for a dangling one, hence the second
    // test.
    return info.exists() || info.isSymLink();
}

ZipPlanner::Plan ZipPlanner::planSingle(const ProcessingJob &job)
{
    Plan plan;
    plan.zipPath = Paths::join(job.outputFolder, Paths::stem(job.mediaFile.fileName) + QStringLiteral("_Clips.zip"));
    for (const QString &clip : job.completedFiles)
        plan.entries.append({clip, Paths::fileName(clip)});
    return plan;
}

ZipPlanner::Plan ZipPlanner::planBatch(const QList<ProcessingJob> &jobs, const QString &outputFolder,
                                       const QDateTime &now, const Taken &taken)
{
    Plan plan;
    for (const ProcessingJob &job : jobs) {
        // Job folders with the same last name share a prefix; ZipService numbers entries that then
        // collide.
        const QString prefix = folderName(job.outputFolder) + u'/';
        for (const QString &clip : job.completedFiles)
            plan.entries.append({clip, prefix + Paths::fileName(clip)});
    }
    const QString stem = QStringLiteral("Vorlane_Clips_") + FormatUtils::isoDate(now);
    plan.zipPath = Paths::join(outputFolder, stem + QStringLiteral(".zip"));
    for (int n = 2; taken(plan.zipPath); ++n)
        plan.zipPath = Paths::join(outputFolder, stem + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").zip"));
    return plan;
}
