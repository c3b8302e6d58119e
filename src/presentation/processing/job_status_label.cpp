/*
 * Turns a job's status into a translated word and a style role. setStatus works from the status
 * alone, while setJob also looks at the failed clips and can therefore show the warning role. Both
 * pass through setRole, which makes the style sheet apply again.
 */
#include "presentation/processing/job_status_label.h"

#include <QStyle>

JobStatusLabel::JobStatusLabel(JobStatus status, QWidget *parent) : QLabel(parent)
{
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setStatus(status);
}

void JobStatusLabel::setStatus(JobStatus status)
{
    m_status = status;
    setText(textFor(status));
    setRole(status == JobStatus::failed ? QStringLiteral("error") : QString());
}

void JobStatusLabel::setJob(const ProcessingJob &job)
{
    m_status = job.status;
    setText(textFor(job));
    const bool someFailed = job.status == JobStatus::completed && !job.failedFiles.isEmpty();
    setRole(job.status == JobStatus::failed ? QStringLiteral("error")
            : someFailed                    ? QStringLiteral("warning")
                                            : QString());
}

QString JobStatusLabel::textFor(const ProcessingJob &job)
{
    if (job.status != JobStatus::completed || job.failedFiles.isEmpty()) return textFor(job.status);
    // Only clips with a result are counted: 3 completed and 2 failed give "2 of 5".
    const qsizetype total = job.completedFiles.size() + job.failedFiles.size();
    return tr("Finished — %1 of %2 clips failed").arg(job.failedFiles.size()).arg(total);
}

void JobStatusLabel::setRole(const QString &role)
{
    // The theme's style sheet colours the role, so the colour follows a light/dark switch.
    if (property("role").toString() == role) return;
    setProperty("role", role);
    style()->unpolish(this);
    style()->polish(this);
}

QString JobStatusLabel::textFor(JobStatus status)
{
    // No default case, so the compiler can warn when a new status has no text here.
    switch (status) {
    case JobStatus::queued: return tr("Queued");
    case JobStatus::running: return tr("Running");
    case JobStatus::paused: return tr("Paused");
    case JobStatus::completed: return tr("Completed");
    case JobStatus::failed: return tr("Failed");
    case JobStatus::cancelled: return tr("Cancelled");
    }
    return {};
}
