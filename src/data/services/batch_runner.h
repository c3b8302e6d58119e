#pragma once

#include "data/services/job_runner.h"
#include "data/services/job_stream.h"

#include <QList>
#include <QObject>

// Runs jobs one after another through the same job runner and passes their values on.
class BatchRunner : public QObject {
    Q_OBJECT
public:
    explicit BatchRunner(JobRunner &jobRunner, QObject *parent = nullptr);
    ~BatchRunner() override;

    virtual JobStream *runAll(const QList<ProcessingJob> &jobs);
    virtual void cancel();

protected:
    explicit BatchRunner(QObject *parent = nullptr); // for stand-ins in tests

private:
    class Batch;

    JobRunner *m_jobRunner = nullptr;
    bool m_cancelled = false;
};
