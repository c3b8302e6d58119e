#pragma once

#include "data/services/job_runner.h"
#include "data/services/job_stream.h"

#include <QList>
#include <QObject>
#include <QPointer>

// Runs jobs one after another through the same job runner and passes their values on. One
// batch at a time: a batch started while another is active ends at once with its jobs `failed`.
class BatchRunner : public QObject {
    Q_OBJECT
public:
    explicit BatchRunner(JobRunner &jobRunner, QObject *parent = nullptr);
    ~BatchRunner() override;

    virtual JobStream *runAll(const QList<ProcessingJob> &jobs);
    // Cancels the active batch, if any (the same as cancel() on its stream); returns at once.
    virtual void cancel();
    bool isRunning() const;

protected:
    explicit BatchRunner(QObject *parent = nullptr); // for stand-ins in tests

private:
    class Batch;

    QPointer<JobRunner> m_jobRunner;
    QPointer<Batch> m_active;
};
