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
    case JobStatus::queued: return QStringLiteral("Queued");
    case JobStatus::running: return QStringLiteral("Running");
    case JobStatus::paused: return QStringLiteral("Paused");
    case JobStatus::completed: return QStringLiteral("Completed");
    case JobStatus::failed: return QStringLiteral("Failed");
    case JobStatus::cancelled: return QStringLiteral("Cancelled");
    }
    return {};
}
