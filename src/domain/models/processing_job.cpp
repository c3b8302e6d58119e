#include "domain/models/processing_job.h"

QString jobStatusName(JobStatus status)
{
    // Marked for translators: the command line's human lines show these words translated; its
    // JSON lines keep them as they are.
    switch (status) {
    case JobStatus::queued: return QStringLiteral(QT_TRANSLATE_NOOP("JobStatus", "queued"));
    case JobStatus::running: return QStringLiteral(QT_TRANSLATE_NOOP("JobStatus", "running"));
    case JobStatus::paused: return QStringLiteral(QT_TRANSLATE_NOOP("JobStatus", "paused"));
    case JobStatus::completed: return QStringLiteral(QT_TRANSLATE_NOOP("JobStatus", "completed"));
    case JobStatus::failed: return QStringLiteral(QT_TRANSLATE_NOOP("JobStatus", "failed"));
    case JobStatus::cancelled: return QStringLiteral(QT_TRANSLATE_NOOP("JobStatus", "cancelled"));
    }
    return {};
}
