#pragma once

#include "data/package/zip_service.h"
#include "domain/models/processing_job.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// Decides what a ZIP of finished clips is called, where it goes and what it holds, for the
// results screen and the command line alike. Nothing here writes; ZipService packs the plan.
class ZipPlanner {
public:
    ZipPlanner() = delete;

    struct Plan {
        QString zipPath;
        QList<ZipService::Entry> entries; // empty when no clip was written
    };
    using Taken = std::function<bool(const QString &path)>;

    // Whether something already has the path, a dangling link included.
    static bool pathTaken(const QString &path);

    // "<source name>_Clips.zip" in the job folder (made for this run), the clips under their own names.
    static Plan planSingle(const ProcessingJob &job);
    // The first of "Vorlane_Clips_<date>.zip", "… (2).zip", … in the output folder that is not
    // taken, so that a later batch never overwrites an earlier one. Every job names its clips
    // Part-1, Part-2, …: each goes under its job folder's name, so no entry hides another.
    static Plan planBatch(const QList<ProcessingJob> &jobs, const QString &outputFolder, const QDateTime &now,
                          const Taken &taken = pathTaken);
};
