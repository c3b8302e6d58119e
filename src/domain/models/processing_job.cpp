#include "domain/models/processing_job.h"

QString jobStatusName(JobStatus status)
{
    switch (status) {
    case JobStatus::queued: return QStringLiteral("queued");
    case JobStatus::running: return QStringLiteral("running");
    case JobStatus::paused: return QStringLiteral("paused");
    case JobStatus::completed: return QStringLiteral("completed");
    case JobStatus::failed: return QStringLiteral("failed");
    case JobStatus::cancelled: return QStringLiteral("cancelled");
    }
    return {};
}
