#pragma once

#include "domain/models/processing_job.h"

#include <QLabel>

// The status word of a job, bold; a failure in the error colour, a job that finished with failed
// clips in the warning colour ("Finished — 2 of 5 clips failed").
class JobStatusLabel : public QLabel {
    Q_OBJECT
public:
    explicit JobStatusLabel(JobStatus status = JobStatus::queued, QWidget *parent = nullptr);

    void setStatus(JobStatus status);
    // The job's status with its failed clips counted.
    void setJob(const ProcessingJob &job);
    JobStatus status() const { return m_status; }

    static QString textFor(JobStatus status);
    static QString textFor(const ProcessingJob &job);

private:
    void setRole(const QString &role);

    JobStatus m_status = JobStatus::queued;
};
