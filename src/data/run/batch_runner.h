#pragma once

#include "data/run/batch_running.h"
#include "data/run/job_running.h"
#include "data/run/job_stream.h"
#include "domain/models/processing_job.h"

#include <QList>
#include <QObject>
#include <QPointer>

// Runs jobs one after another through the same job runner and passes their values on. One
// batch at a time: a batch started while another is active ends at once with its jobs `failed`.
class BatchRunner : public QObject, public BatchRunning {
    Q_OBJECT
public:
    // The job runner outlives this one.
    explicit BatchRunner(JobRunning &jobRunner, QObject *parent = nullptr);
    ~BatchRunner() override;

    JobStream *runAll(const QList<ProcessingJob> &jobs) override;
    void cancel() override;
    bool isRunning() const;

private:
    class Batch;

    JobRunning &m_jobRunner;
    QPointer<Batch> m_active;
};
