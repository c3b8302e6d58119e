#pragma once

#include "data/run/job_running.h"
#include "support/manual_job_stream.h"

#include <QList>
#include <QPointer>

// A stand-in for the controller's job runner: hands out streams that the test drives by emitting
// their signals.
class FakeJobRunner : public JobRunning {
public:
    JobStream *run(const ProcessingJob &job) override;
    void cancel() override { ++cancels; }

    QList<ProcessingJob> jobs;
    QList<QPointer<ManualJobStream>> streams;
    int cancels = 0;
};
