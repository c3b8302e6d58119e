#pragma once

#include "domain/models/processing_job.h"

#include <QLabel>

// The status word of a job, bold; a failure in the error colour.
class JobStatusLabel : public QLabel {
    Q_OBJECT
public:
    explicit JobStatusLabel(JobStatus status = JobStatus::queued, QWidget *parent = nullptr);

    void setStatus(JobStatus status);
    JobStatus status() const { return m_status; }

    static QString textFor(JobStatus status);

private:
    JobStatus m_status = JobStatus::queued;
};
