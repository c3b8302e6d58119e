#include "presentation/processing/job_status_label.h"

#include "presentation/shared/theme.h"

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
    if (status == JobStatus::failed)
        setStyleSheet(QStringLiteral("color: %1;").arg(Theme::colors(Theme::isDark()).error.name()));
    else
        setStyleSheet(QString());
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
