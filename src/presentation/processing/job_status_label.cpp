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
    // The theme's style sheet colours the role, so the colour follows a light/dark switch.
    const QString role = status == JobStatus::failed ? QStringLiteral("error") : QString();
    if (property("role").toString() == role) return;
    setProperty("role", role);
    style()->unpolish(this);
    style()->polish(this);
}

QString JobStatusLabel::textFor(JobStatus status)
{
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
