#pragma once

#include "data/run/job_stream.h"
#include "domain/models/processing_job.h"

#include <QList>

// What runs several jobs one after another behind one handle.
class BatchRunning {
public:
    virtual ~BatchRunning() = default;

    // A lazy stream of every job's values: nothing runs until the caller starts it. The caller
    // owns the stream.
    virtual JobStream *runAll(const QList<ProcessingJob> &jobs) = 0;
    // Cancels the active batch, if any (the same as cancel() on its stream); returns at once.
    virtual void cancel() = 0;
};
