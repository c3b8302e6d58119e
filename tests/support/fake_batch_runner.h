#pragma once

#include "data/run/batch_running.h"
#include "support/manual_job_stream.h"

#include <QList>
#include <QPointer>

// A stand-in for the controller's batch runner: hands out streams that the test drives by
// emitting their signals.
class FakeBatchRunner : public BatchRunning {
public:
    JobStream *runAll(const QList<ProcessingJob> &jobs) override;
    void cancel() override { ++cancels; }

    QList<QList<ProcessingJob>> batches;
    QList<QPointer<ManualJobStream>> streams;
    int cancels = 0;
};
